#pragma once
// The fixed introduction of the Getting Started window, and the text a
// chosen folder is handed on as.

#include <QString>
#include <QStringList>

namespace quarvo {

QStringList gettingStartedParagraphs();
// Every paragraph followed by an empty line, lines ended by CR LF.
QString gettingStartedText();

// The chosen directory as the batch analyses take it: the folder with "/"
// appended, the root keeping its single "/".
QString chosenDirectoryText(const QString& folder);

} // namespace quarvo
