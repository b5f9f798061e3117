#pragma once
// The intersection geometry taken from the last traffic run, and the link,
// lane and signal phase rows a new dispersion scenario receives from it.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QList>
#include <array>

namespace quarvo {

// Approach k (index 0..3) comes from upstream node 11, 21, 31 or 41 into the
// intersection; links 1 to 4 (index 0..3) carry traffic towards the
// intersection, links 5 to 8 away from it.
struct IntersectionGeometry {
    std::array<qint16, 4> approachLength{};    // P
    std::array<qint16, 4> leftPocketLength{};  // PL
    std::array<qint16, 4> rightPocketLength{}; // PR
    std::array<qint16, 4> fullLanes{};         // T
    std::array<qint16, 4> leftPocketLanes{};   // L
    std::array<qint16, 4> rightPocketLanes{};  // R
    std::array<qint16, 4> exitLanes{};         // X: lanes of the exit link towards the approach's node
    std::array<double, 8> linkWidth{};         // W
    std::array<double, 8> linkOffset{};        // O
};

// Reads the plain (kind 2) and approach (kind 3) links of the traffic
// scenario and fills the geometry. Without plain or approach links the
// geometry keeps every value; without exactly four approach links it keeps the
// approach values; a value that cannot be read keeps its previous value, and
// so do the widths and offsets when the lane width is not a number.
void deriveGeometry(const QSqlDatabase& database, qint32 lastRunId, const QString& laneWidthText,
                    IntersectionGeometry& geometry);

// Widths and offsets of the eight links for a lane width, from the approach
// values of the geometry.
void computeLinkWidthsAndOffsets(double laneWidth, IntersectionGeometry& geometry);

// The eight default link_data rows, columns serial_no to mixing_width.
QList<QStringList> defaultLinkValues(const IntersectionGeometry& geometry);
// The eight default lane_data rows, columns link_direction to offset_y.
QList<QStringList> defaultLaneValues(const IntersectionGeometry& geometry);

// Appends the default rows of a scenario with the next ids of their tables;
// run inside the caller's transaction.
bool addDefaultLinkRows(const QSqlDatabase& database, qint16 dispersionId, const IntersectionGeometry& geometry);
bool addDefaultLaneRows(const QSqlDatabase& database, qint16 dispersionId, const IntersectionGeometry& geometry);
// One signal phase row per signal interval of the traffic scenario, the phase
// time taken from the interval's duration. Returns the number of rows made,
// or -1 on a database error.
int addSignalPhaseRows(const QSqlDatabase& database, qint16 dispersionId, qint32 lastRunId);

} // namespace quarvo
