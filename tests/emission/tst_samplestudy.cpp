// What a new scenario database holds: the default emission scenarios with
// their rates files, and a sample study whose two scenarios are written as
// files that the import checks accept and the stand-in models can read.

#include "core/samplestudy.h"
#include "db/database.h"
#include "dispersion/dispersionwriter.h"
#include "dispersionimportcheck.h"
#include "emission/defaultscenarios.h"
#include "runs/textfile.h"
#include "traffic/trafficwriter.h"
#include "trafficimportcheck.h"
#include "support/testdatabase.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

using namespace quarvo;
using namespace quarvo::emission;

class TestSampleStudy : public QObject {
    Q_OBJECT
private slots:
    void defaultRatesFollowTheirRule()
    {
        for (EmissionType type : {EmissionType::Mobile5, EmissionType::Mobile6}) {
            const QList<EmissionRow> rows = defaultEmissionRows(type);
            // The rate columns split into equal AM and PM halves, so classes is seven for Mobile5
            // and eight for Mobile6.
            const int classes = rateColumnCount(type) / 2;
            for (int t = 0; t < rows.size(); ++t) {
                for (int c = 1; c + 1 < classes; ++c) // running rates fall with speed
                    QVERIFY(rows[t].rate(c).toDouble() > rows[t].rate(c + 1).toDouble());
                if (t > 0) // and every rate falls as it gets warmer
                    QVERIFY(rows[t].rate(0).toDouble() < rows[t - 1].rate(0).toDouble());
                // Column `classes` is the first PM column, compared with column 0, the first AM
                // column.
                QVERIFY(rows[t].rate(classes).toDouble() < rows[t].rate(0).toDouble()); // PM below AM
            }
        }
    }

    void newDatabaseHoldsTheStartingScenarios()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("quarvo.db");
        QString error;
        QVERIFY2(db::createNew(path, &error), qPrintable(error));
        // createNew makes the empty schema; seedNewDatabase then adds the default scenarios, their
        // rates files and the sample study.
        QVERIFY2(seedNewDatabase(path, &error), qPrintable(error));

        test::TestPlatform platform;
        AppContext app;
        app.appFolder = dir.path();
        app.connectionName = "sample";
        app.platform = &platform;
        {
            QSqlDatabase database = db::openExisting(path, app.connectionName, &error);
            QVERIFY2(database.isOpen(), qPrintable(error));
            QSqlQuery q(database);
            QVERIFY(q.exec("SELECT model_name, Input_file_ref, em_type, no_of_temperatures FROM EMISSION_MODEL "
                           "ORDER BY Emission_Id"));
            QStringList emissions;
            while (q.next())
                emissions << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                         q.value(3).toString()}
                                 .join('|');
            // Both defaults have eight temperatures and em_type 1 and 2 for the two layouts.
            QCOMPARE(emissions, (QStringList{"Mobile5|Mobile5.dat|1|8", "Mobile6|Mobile6.dat|2|8"}));

            // Both rates files stand beside the database and are the stored scenarios'.
            for (const DefaultEmissionScenario& s : defaultEmissionScenarios()) {
                QStringList lines;
                QVERIFY(textfile::readLines(dir.filePath(s.inputFile), &lines, &error));
                QCOMPARE(lines, emissionRatesLines(defaultEmissionRows(s.type), s.type));
            }

            const TrafficCards cards = trafficCardsFor(database, 1);
            // When the cards are not complete, missingValue names what is lacking.
            QVERIFY2(cards.ok(), qPrintable(cards.missingValue));
            QVERIFY(textfile::writeLines(dir.filePath("sample.trf"), cards.lines, &error));
            QString report;
            QString errors;
            QTextStream out(&report);
            QTextStream err(&errors);
            // Exit code 0 means the traffic check accepted the written file.
            QCOMPARE(cli::checkTrafficFile(dir.filePath("sample.trf"), true, out, err), 0);

            const auto dispersion = readDispersionScenario(database, 1);
            QVERIFY(dispersion);
            QVERIFY(textfile::writeLines(dir.filePath("sample.dat"), writeDispersionLines(*dispersion), &error));
            QCOMPARE(cli::checkDispersionFile(dir.filePath("sample.dat"), true, out, err), 0);
            out.flush();
            // Both checks write to the same report stream; it is flushed first, and an empty
            // report means neither check printed anything.
            QVERIFY2(report.isEmpty(), qPrintable(report));
            QVERIFY(q.exec("SELECT emission_file, em_model, receptor_count FROM DISPERSION_MODEL"));
            QVERIFY(q.next());
            // The sample dispersion scenario refers to the Mobile5 rates file, and receptor_count
            // is stored as the text "8".
            QCOMPARE(q.value(0).toString(), QStringLiteral("Mobile5.dat"));
            QCOMPARE(q.value(1).toInt(), 0);
            QCOMPARE(q.value(2).toString(), QStringLiteral("8"));
        }
        QSqlDatabase::removeDatabase(app.connectionName);
    }

    void seedingFailureStoresNothing()
    {
        // A database without the emission tables cannot be seeded: the
        // sample traffic scenario must not be left behind either.
        QTemporaryDir dir;
        const QString path = dir.filePath("quarvo.db");
        QString error;
        QVERIFY(db::createNew(path, &error));
        {
            // A separate connection drops one emission table, then is closed and removed so
            // seeding opens the file on its own.
            QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "broken");
            database.setDatabaseName(path);
            QVERIFY(database.open());
            QVERIFY(QSqlQuery(database).exec("DROP TABLE EMISSION_TEMPERATURES"));
            database.close();
        }
        QSqlDatabase::removeDatabase("broken");
        QVERIFY(!seedNewDatabase(path, &error));
        QVERIFY(!error.isEmpty());
        // The failed seeding writes no rates file beside the database.
        QVERIFY(!QFile::exists(dir.filePath("Mobile5.dat")));
        {
            QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "check");
            database.setDatabaseName(path);
            QVERIFY(database.open());
            QSqlQuery q(database);
            // A sum of zero means neither the emission nor the traffic scenario was kept: seeding
            // stores all or nothing.
            QVERIFY(q.exec("SELECT (SELECT count(*) FROM EMISSION_MODEL) + (SELECT count(*) FROM TRAFFIC_MODEL)"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            database.close();
        }
        QSqlDatabase::removeDatabase("check");
    }
};

QTEST_GUILESS_MAIN(TestSampleStudy)
#include "tst_samplestudy.moc"
