#include "dispersionfilelayout.h"
#include "db/fieldrules.h"

namespace quarvo::dispersion {

namespace {

QString withoutTrailingBlanks(const QString& text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// Whether `value` holds `text` at `pos`, padded with blanks to `width`
// (before the text when right-aligned); the position after it, or -1.
int matchPadded(const QString& value, int pos, const QString& text, int width, bool rightAligned)
{
    const int pad = qMax(0, width - int(text.size()));
    const auto blanks = [&value, &pos, pad] {
        for (int i = 0; i < pad; ++i, ++pos)
            if (pos >= value.size() || value.at(pos) != QLatin1Char(' '))
                return false;
        return true;
    };
    if (rightAligned && !blanks())
        return -1;
    if (QStringView(value).mid(pos, text.size()) != text)
        return -1;
    pos += text.size();
    if (!rightAligned && !blanks())
        return -1;
    return pos;
}

bool holdsBlank(const QString& text)
{
    for (const QChar c : text)
        if (c.isSpace())
            return true;
    return false;
}

// The fields as the writer would have written them: the value is the line
// they give, and no coordinate holds a blank (the last field would otherwise
// swallow the rest of a shifted line).
bool readsBack(const ReceptorFields& f, const QString& value)
{
    if (holdsBlank(f.x) || holdsBlank(f.y) || holdsBlank(f.z))
        return false;
    int pos = matchPadded(value, 0, f.name, 16, false);
    if (pos >= 0)
        pos = matchPadded(value, pos, f.x, 10, true);
    if (pos >= 0)
        pos = matchPadded(value, pos, f.y, 10, true);
    if (pos >= 0)
        pos = matchPadded(value, pos, f.z, 9, true);
    return pos == value.size();
}

// Three fields of seven columns (six for the value, one for its blank); the
// last one takes the rest of the line.
std::array<QString, 3> sevenColumnFields(const QString& value)
{
    return {value.mid(0, 7).trimmed(), value.mid(7, 7).trimmed(), value.mid(14).trimmed()};
}

} // namespace

std::optional<double> numberOf(const QString& text)
{
    // Plain decimals of up to fifteen characters ([sign] digits [. digits])
    // are read here: their digits fit a double exactly, so the one division
    // rounds as the full reading does. Anything else goes to the field rules.
    const QString t = text.trimmed();
    const int size = t.size();
    if (size == 0 || size > 15)
        return fields::toNumber(text);
    int n = 0;
    const bool negative = t.at(0) == QLatin1Char('-');
    if (negative || t.at(0) == QLatin1Char('+'))
        ++n;
    double digits = 0;
    double scale = 1;
    int digitCount = 0;
    bool point = false;
    for (; n < size; ++n) {
        const char16_t c = t.at(n).unicode();
        if (c >= u'0' && c <= u'9') {
            digits = digits * 10 + (c - u'0');
            ++digitCount;
            if (point)
                scale *= 10;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return fields::toNumber(text);
        }
    }
    if (digitCount == 0)
        return std::nullopt;
    const double value = digits / scale;
    return negative ? -value : value;
}

QStringList piecesOf(const QString& text)
{
    QStringList pieces;
    const int size = text.size();
    int n = 0;
    while (n < size) {
        while (n < size && text.at(n).isSpace())
            ++n;
        const int start = n;
        while (n < size && !text.at(n).isSpace())
            ++n;
        if (n > start)
            pieces << text.mid(start, n - start);
    }
    return pieces;
}

QList<LineText> piecesOf(const QList<LineText>& texts)
{
    QList<LineText> pieces;
    for (const LineText& t : texts)
        for (const QString& piece : piecesOf(t.text))
            pieces << LineText{t.line, piece};
    return pieces;
}

ReceptorFields receptorFields(const QString& value)
{
    const QString v = withoutTrailingBlanks(value);
    const ReceptorFields columns{v.mid(0, 16).trimmed(), v.mid(16, 10).trimmed(), v.mid(26, 10).trimmed(),
                                 v.mid(36).trimmed()};
    if (!columns.name.isEmpty() && readsBack(columns, v))
        return columns;

    // A name longer than sixteen characters pushes the numbers right: the
    // last three pieces are X, Y and Z ...
    std::array<QString, 3> numbers;
    int pos = v.size();
    for (int i = 2; i >= 0; --i) {
        while (pos > 0 && v.at(pos - 1).isSpace())
            --pos;
        const int stop = pos;
        while (pos > 0 && !v.at(pos - 1).isSpace())
            --pos;
        numbers[i] = v.mid(pos, stop - pos);
    }
    const ReceptorFields fromEnd{v.left(pos).trimmed(), numbers[0], numbers[1], numbers[2]};
    if (!fromEnd.name.isEmpty() && readsBack(fromEnd, v))
        return fromEnd;
    // ... or, when X or Y fills its ten columns and leaves no blank before
    // it, the writer's columns counted from the end of the line.
    const int n = v.size();
    if (n > 45) {
        const ReceptorFields fromEndColumns{v.left(n - 29).trimmed(), v.mid(n - 29, 10).trimmed(),
                                            v.mid(n - 19, 10).trimmed(), v.mid(n - 9).trimmed()};
        if (!fromEndColumns.name.isEmpty() && readsBack(fromEndColumns, v))
            return fromEndColumns;
    }

    // A line typed by hand: the reading whose coordinates are numbers.
    for (const ReceptorFields* f : {&columns, &fromEnd})
        if (!f->name.isEmpty() && numberOf(f->x) && numberOf(f->y) && numberOf(f->z))
            return *f;
    return columns;
}

LinkFields linkFields(const QString& entry)
{
    const QString e = entry.trimmed();
    int blank = 0;
    while (blank < e.size() && !e.at(blank).isSpace())
        ++blank;
    LinkFields f;
    f.serial = e.left(blank);
    const QString rest = e.mid(blank + 1);
    const QStringList p = piecesOf(rest);
    if (p.size() == 9) {
        f.x1 = p[0], f.y1 = p[1], f.x2 = p[2], f.y2 = p[3];
        f.blocks = p[4], f.links = p[5], f.blockLength = p[6], f.roadHeight = p[7], f.mixingWidth = p[8];
        return f;
    }
    f.x1 = rest.mid(0, 10).trimmed();
    f.y1 = rest.mid(10, 10).trimmed();
    f.x2 = rest.mid(20, 10).trimmed();
    f.y2 = rest.mid(30, 10).trimmed();
    f.blocks = rest.mid(40, 5).trimmed();
    f.links = rest.mid(45, 5).trimmed();
    f.blockLength = rest.mid(50, 5).trimmed();
    f.roadHeight = rest.mid(55, 6).trimmed(); // the writer's blank before it included
    f.mixingWidth = rest.mid(61).trimmed();
    return f;
}

std::array<QString, 3> segmentEnds(const QString& value)
{
    const QStringList p = piecesOf(value);
    if (p.size() == 3)
        return {p[0], p[1], p[2]};
    return sevenColumnFields(value);
}

std::array<QString, 3> laneCounts(const QString& value)
{
    const QStringList p = piecesOf(value);
    if (p.size() == 3)
        return {p[0], p[1], p[2]};
    return {value.mid(0, 1).trimmed(), value.mid(2, 1).trimmed(), value.mid(4, 1).trimmed()};
}

std::array<QString, 3> medianWidths(const QString& value)
{
    const QStringList p = piecesOf(value);
    if (p.size() == 3)
        return {p[0], p[1], p[2]};
    return sevenColumnFields(value);
}

std::array<QString, 8> offsets(const QString& value)
{
    const QStringList p = piecesOf(value);
    std::array<QString, 8> out;
    for (int n = 0; n < 8; ++n)
        out[n] = p.size() == 8 ? p[n] : (n < 7 ? value.mid(7 * n, 7) : value.mid(49)).trimmed();
    return out;
}

} // namespace quarvo::dispersion
