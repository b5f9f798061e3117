// Every editable grid column of the traffic and dispersion editors, round
// trip by name: a value typed into the first row is stored in the column of
// that name (read back by SQL, not through the grid), and shows again in the
// column of that name when the rows are loaded anew.

#include "dispersion/dispersionrowsets.h"
#include "dispersion/dispersionstore.h"
#include "editing/rowset.h"
#include "support/trafficfixture.h"
#include "traffic/trafficgrids.h"

#include <QtTest>

using namespace quarvo;

namespace {

// Types a distinct value into each editable column of row 0, submits, and
// compares what the table and a fresh row set hold, column by column.
void roundTrip(test::TestDatabase& db, const editing::GridDescription& grid, qint32 ownerId)
{
    editing::RowSet rows(grid, db.state().database());
    QVERIFY2(rows.showScenario(ownerId), qPrintable(grid.objectName));
    QVERIFY2(rows.rowCount() > 0, qPrintable(grid.objectName + ": no rows"));
    const QVariant id = rows.value(0, grid.idColumn);
    QHash<QString, QString> typed;
    int n = 0;
    for (const editing::GridColumn& column : grid.columns) {
        if (column.locked || column.hidden)
            continue;
        const QString value = QString::number(11 + n++);
        QVERIFY2(rows.setData(rows.index(0, rows.columnOf(column.name)), value),
                 qPrintable(grid.objectName + "." + column.name));
        typed.insert(column.name, value);
    }
    QVERIFY2(!typed.isEmpty(), qPrintable(grid.objectName));
    QString error;
    QVERIFY2(editing::submitRowSets(db.state().database(), {&rows}, &error), qPrintable(error));

    editing::RowSet reloaded(grid, db.state().database());
    QVERIFY(reloaded.showScenario(ownerId));
    for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
        const QString stored =
            db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(it.key(), grid.table, grid.idColumn), {id})
                .value(0);
        QCOMPARE(stored, it.value());
        QCOMPARE(reloaded.value(0, it.key()).toString(), it.value());
    }
}

} // namespace

class GridRoundTripTest : public QObject {
    Q_OBJECT
private slots:
    void trafficGrids_data();
    void trafficGrids();
    void dispersionGrids_data();
    void dispersionGrids();
};

void GridRoundTripTest::trafficGrids_data()
{
    QTest::addColumn<int>("grid");
    for (const TrafficGridDefinition& definition : trafficGridDefinitions())
        if (!definition.readOnly)
            QTest::newRow(qPrintable(definition.objectName)) << int(definition.grid);
}

void GridRoundTripTest::trafficGrids()
{
    QFETCH(int, grid);
    test::TestDatabase db;
    const int id = test::createFilledScenario(db);
    QVERIFY(id > 0);
    roundTrip(db, trafficGridDefinition(TrafficGrid(grid)).description, id);
}

void GridRoundTripTest::dispersionGrids_data()
{
    QTest::addColumn<int>("child");
    for (dispersion::ChildTable child : dispersion::kChildTables)
        QTest::newRow(qPrintable(dispersionGridDescription(child).objectName)) << int(child);
}

void GridRoundTripTest::dispersionGrids()
{
    QFETCH(int, child);
    test::TestDatabase db;
    const int trafficId = test::createFilledScenario(db);
    QVERIFY(db.exec("UPDATE file_locations SET traffic_lastrun = ?", {trafficId}));
    DispersionStore store(db.state());
    DispersionEditorState editor;
    store.open(editor);
    store.beginNew(editor);
    editor.boxes.recordName = "Corner";
    editor.boxes.receptorCount = "2";
    QVERIFY(store.save(editor).saved);
    roundTrip(db, dispersionGridDescription(dispersion::ChildTable(child)), editor.loadedId);
}

QTEST_GUILESS_MAIN(GridRoundTripTest)
#include "tst_gridroundtrip.moc"
