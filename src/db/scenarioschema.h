#pragma once
// The scenario kinds as data: master table, id and name columns, next-id
// statements, child tables with their owner column, the columns Save As
// copies, and the messages of the record commands. Stores, row sets and the command line take their keys
// from here instead of spelling them out.

#include <QList>
#include <QString>
#include <QStringList>

namespace quarvo::db {

struct ChildTableSchema {
    QString table;
    QString idColumn;        // the row's own id; empty for a table keyed by the owner
    QString ownerColumn;     // the scenario id the row belongs to
    QString nextIdStatement; // the max() statement of the next-id rule; empty without own id
    QString orderBy;         // table order: the row order columns, own id last
    QStringList copiedColumns; // the columns Save As copies to the new scenario's rows
};

struct ScenarioSchema {
    QString kind;            // "traffic", "dispersion", "emission"
    QString masterTable;
    QString idColumn;
    QString nameColumn;
    QString nextIdStatement;
    QList<ChildTableSchema> children;
    QString saveRefusedMessage;
    QString deleteRefusedMessage;
    QString listErrorMessage; // the editor's; other windows that list say their own
    QString fullMessage; // no id is left for another scenario
    QStringList copiedColumns; // the master row's columns Save As copies

    const ChildTableSchema* child(const QString& table) const; // case-insensitive
};

const ScenarioSchema& trafficSchema();
const ScenarioSchema& dispersionSchema();
const ScenarioSchema& emissionSchema();
// The schema of a kind's name; null for an unknown kind.
const ScenarioSchema* scenarioSchema(const QString& kind);

// Scenario ids pass between windows as 16-bit integers.
inline constexpr qint32 kLargestScenarioId = 32767;

} // namespace quarvo::db
