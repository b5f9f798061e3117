#include "clicommon.h"

namespace quarvo::cli {

QList<CommandEntry> dispersionCommands()
{
    return {};
}

} // namespace quarvo::cli
