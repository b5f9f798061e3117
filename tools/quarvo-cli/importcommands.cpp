#include "clicommon.h"
#include "trafficimportcheck.h"

#include <QTextStream>
#include <cstdio>

namespace quarvo::cli {

namespace {

int checkTraffic(const CommandLine& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return checkTrafficFile(args.value(QStringLiteral("file")), args.isSet(QStringLiteral("explain")), out, err);
}

} // namespace

QList<CommandEntry> importCommands()
{
    return {
        {"check-traffic", kCheckTrafficUsage, checkTraffic},
    };
}

} // namespace quarvo::cli
