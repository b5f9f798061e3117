#pragma once
// Reading a traffic model card file back into a traffic scenario: the lines
// in; the outcome, the failed rules and the values of the new scenario out.
// Pure: no database, no files, no windows. The editor's Get From File and
// quarvo-cli's check-traffic and import-traffic share it.

#include "trafficimportresult.h"

#include <QStringList>

namespace quarvo {

// Recognises every line by its card type (cols 78-80), takes the header
// values, the time periods (cards 03), the collected cards and the vehicle
// values (cards 140-142), applies the card rules as the cards come and the
// list rules after the last line, and, when no rule failed, builds the rows
// as the store writes them. Never throws.
TrafficImportResult readTrafficCards(const QStringList& lines);

// The input file name an imported scenario keeps: the part of the file box
// text after its last path separator.
QString trafficInputFileName(const QString& fileBox);

} // namespace quarvo
