#pragma once
// Reading a traffic scenario's intersection values into the graphical entry
// and writing them back. Only rows of the fixed network are read and
// changed; no row is added or removed. Rows are found by their nodes and
// columns by name, whatever order the rows stand in.

#include "graphicsentry.h"

#include <QSqlDatabase>
#include <QString>

namespace quarvo::graphics {

class GraphicsStore {
public:
    GraphicsStore(QSqlDatabase database, qint16 trafficId);

    // Fills the values and turns on the markers the lane counts name; the
    // first green marker becomes the current one. False, with the reason,
    // when the tables cannot be read (the entry is then left empty).
    bool load(GraphicsEntry& entry, QString* error = nullptr);

    // Writes every value that differs from what was loaded (or last saved),
    // in one unit of work: on failure nothing is stored and the reason is
    // given. On success the written values become the loaded ones.
    bool save(const GraphicsValues& values, QString* error = nullptr);

    const GraphicsValues& stored() const { return m_stored; }

private:
    QSqlDatabase m_database;
    qint16 m_trafficId;
    GraphicsValues m_stored;
};

} // namespace quarvo::graphics
