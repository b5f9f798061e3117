#pragma once
// The rows of an imported scenario, built from the values and cards of a
// file that passed every rule.

#include "trafficcardchecks.h"

#include <array>

namespace quarvo::trafficimport {

// The values of the single-occurrence cards; a later card of a type
// overwrites an earlier one.
struct HeaderValues {
    QString title;                                  // card 00
    QString userName, month, day, year, agencyName, runId; // card 01
    QString fillTime, startTime, randomSeed1, randomSeed2; // card 02
    QString timeStep;                               // card 04
    bool hasTimeInterval = false;                   // a card 04 was read
    QStringList timePeriods;                        // the numeric values of the cards 03, in file order
    std::array<QString, 21> vehicle;                // cards 140, 141, 142; empty where no card filled it
};

// Fills result.master and result.tables. Throws InvalidInputFile for what
// the store cannot take: a file without a card 04, a time period or a card
// 195, or a value that a column cannot take.
void buildImportRows(const HeaderValues& header, const CollectedCards& cards, TrafficImportResult& result);

// A whole number within 32 bits, as an integer column takes it.
std::optional<qint32> wholeNumber(QStringView trimmed);

} // namespace quarvo::trafficimport
