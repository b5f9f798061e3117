/*
 * Supplies the shared pieces of the command-line tool: option parsing driven by a usage string,
 * typed option readers, a database session, and line output to stdout and stderr. declarationOf
 * turns the usage text into declared options and a count of required plain words. CommandLine
 * registers those options with QCommandLineParser, parses, and then enforces the word count, the
 * required options and single values, throwing UsageFailure on any breach. Session opens an
 * existing database under the connection name quarvo-cli, and its destructor closes and removes
 * that connection.
 */
#include "clicommon.h"
#include "db/database.h"
#include "db/scenarioschema.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <cstdio>

namespace quarvo::cli {

namespace {

struct DeclaredOption {
    QString name;
    bool takesValue = false;
    bool required = false;
};

struct Declaration {
    QList<DeclaredOption> options;
    int requiredWords = 0;
};

// For example, "screen --app-dir DIR [--out-dir DIR2] [--flag]" drops "screen" and yields app-dir
// (required, with a value), out-dir (optional, with a value) and flag (optional, no value), with
// no required words.
Declaration declarationOf(const QString& usage)
{
    Declaration d;
    const QStringList tokens = usage.split(QLatin1Char(' '), Qt::SkipEmptyParts).mid(1);
    for (int n = 0; n < tokens.size(); ++n) {
        // Only the opening bracket decides optionality, so in "[--out-dir DIR2]" the option is
        // optional, and the consumed "DIR2]" never counts as a word.
        const bool optional = tokens[n].startsWith(QLatin1Char('['));
        QString token = tokens[n];
        token.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        if (!token.startsWith(QLatin1String("--"))) {
            if (!optional)
                ++d.requiredWords;
            continue;
        }
        DeclaredOption option{token.mid(2), false, !optional};
        const bool closes = tokens[n].endsWith(QLatin1Char(']'));
        // The next token is taken as the option's value placeholder and skipped, unless the option
        // closes its own bracket, as in "[--flag]", or the next token is another option, bracketed
        // or not.
        if (!closes && n + 1 < tokens.size() && !tokens[n + 1].startsWith(QLatin1String("--"))
            && !tokens[n + 1].startsWith(QLatin1Char('['))) {
            option.takesValue = true;
            ++n;
        }
        d.options << option;
    }
    return d;
}

} // namespace

CommandLine::CommandLine(const QString& usage, const QStringList& arguments)
{
    const Declaration declaration = declarationOf(usage);
    // Lets a single dash also introduce a long option, so -app-dir is read like --app-dir.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const DeclaredOption& option : declaration.options) {
        QCommandLineOption o(option.name);
        if (option.takesValue)
            o.setValueName(QStringLiteral("VALUE"));
        m_parser.addOption(o);
    }
    // parse treats the first element as the program name, hence the placeholder. Unknown options,
    // or a value option given without its value, make it fail with errorText.
    if (!m_parser.parse(QStringList{QStringLiteral("quarvo-cli")} + arguments))
        throw UsageFailure(m_parser.errorText());
    m_words = m_parser.positionalArguments();
    // Plain words must match the declared count exactly; with none declared, the first word given
    // is reported as unexpected.
    if (m_words.size() != declaration.requiredWords)
        throw UsageFailure(m_words.size() > declaration.requiredWords
                               ? QStringLiteral("unexpected argument %1").arg(m_words.value(declaration.requiredWords))
                               : QStringLiteral("an argument is missing"));
    for (const DeclaredOption& option : declaration.options) {
        if (option.required && !m_parser.isSet(option.name))
            throw UsageFailure(QStringLiteral("--%1 is missing").arg(option.name));
        // Flags given twice pass this check; only value options are limited to one occurrence.
        if (option.takesValue && m_parser.values(option.name).size() > 1)
            throw UsageFailure(QStringLiteral("--%1 is given more than once").arg(option.name));
    }
}

QString CommandLine::value(const QString& name) const
{
    // An unset option reads as a null string, so callers can test isEmpty.
    return m_parser.isSet(name) ? m_parser.value(name) : QString();
}

bool CommandLine::isSet(const QString& name) const
{
    return m_parser.isSet(name);
}

int CommandLine::wholeNumber(const QString& name, int minimum, int maximum, int fallback) const
{
    if (!isSet(name))
        return fallback;
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    const QString text = value(name).trimmed();
    // Text that is not 1 to 10 plain digits becomes -1, below the minimums of 0 or 1 used by the
    // callers shown. Ten digits always fit in a qint64, so the range check runs before the
    // narrowing cast.
    const qint64 number = digits.match(text).hasMatch() ? text.toLongLong() : -1;
    if (number < minimum || number > maximum)
        throw UsageFailure(QStringLiteral("--%1 must be a whole number from %2 to %3").arg(name).arg(minimum).arg(maximum));
    return static_cast<int>(number);
}

qint16 CommandLine::scenarioId(const QString& name) const
{
    // An unset option returns the fallback 0, which lies outside the accepted 1 to
    // kLargestScenarioId.
    return static_cast<qint16>(wholeNumber(name, 1, db::kLargestScenarioId, 0));
}

QString CommandLine::decimalText(const QString& name, int width) const
{
    if (!isSet(name))
        return QString();
    // Accepts forms such as 12, 12., 12.5 and .5, and rejects a sign, an exponent or a lone point.
    static const QRegularExpression decimal(QStringLiteral("^([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    const QString text = value(name).trimmed();
    // The width limit counts the trimmed text, and that text, not a number, is what is returned.
    if (text.size() > width || !decimal.match(text).hasMatch())
        throw UsageFailure(QStringLiteral("--%1 must be a number of at least 0 in at most %2 characters (digits and a point)")
                               .arg(name)
                               .arg(width));
    return text;
}

Session::Session(const QString& appFolder, const QString& databasePath)
{
    m_state.appFolder = appFolder;
    m_state.connectionName = QStringLiteral("quarvo-cli");
    m_state.platform = &m_platform;
    // Commands that want a pause set it after construction.
    m_state.launchPauseMs = 0;
    QString error;
    const QSqlDatabase database = db::openExisting(databasePath, m_state.connectionName, &error);
    if (!database.isOpen())
        throw UsageFailure(QStringLiteral("cannot open the database %1: %2").arg(databasePath, error));
}

Session::~Session()
{
    {
        QSqlDatabase database = QSqlDatabase::database(m_state.connectionName, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(m_state.connectionName);
}

void printLine(const QString& text)
{
    // Text is converted to the local 8-bit encoding and followed by a newline.
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
}

void printError(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace quarvo::cli
