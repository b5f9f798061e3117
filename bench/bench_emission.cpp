// Times the emission scenario of 20 temperatures: saving it new (its rows
// and its rates file), writing its rates file, and importing that file as a
// new scenario (Get From File, which writes the new scenario's file too).

#include "core/appcontext.h"
#include "db/database.h"
#include "emission/emissionstore.h"
#include "platform/coreplatform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace quarvo;

namespace {

// Sorts a copy and returns the element at size / 2 in milliseconds. With 100 rounds that is index
// 50, the upper of the two middle times.
double medianMs(QList<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    return ns[ns.size() / 2] / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("quarvo.db");
    QString error;
    if (!db::createNew(path, &error) || !db::openExisting(path, "bench", &error).isOpen()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    CorePlatform platform;
    AppContext state;
    state.appFolder = dir.path();
    state.connectionName = "bench";
    state.platform = &platform;
    EmissionStore store(state);
    constexpr int kRounds = 100;

    QList<qint64> saves, writes, imports;
    // Each round saves one scenario and imports one, so the table grows by two per round, up to
    // 200 after 100 rounds.
    for (int n = 1; n <= kRounds; ++n) {
        EmissionEditorState editor;
        store.list(editor);
        store.beginNew(editor);
        editor.boxes.recordName = QStringLiteral("Scenario %1").arg(n);
        // The import below reads a file with this name from the temporary folder.
        editor.boxes.inputFile = QStringLiteral("s%1.dat").arg(n);
        editor.boxes.temperatures = "20";
        editor.boxes.mobile6 = true;
        QElapsedTimer timer;
        timer.start();
        // Only the save is timed. The new scenario's id is read from loadedId after the save.
        if (!store.save(editor).saved)
            return 1;
        saves << timer.nsecsElapsed();
        const qint32 id = editor.loadedId;
        // Fill every rate so that the file and the import carry real values.
        QSqlQuery fill(state.database());
        // temperature is set to the row id modulo 100, so ids 1 to 20 give 1 to 20 and id 105
        // gives 5. The rates are the same in every row.
        fill.exec(QStringLiteral("UPDATE EMISSION_TEMPERATURES SET temperature = Emission_Temperature_Id % 100, "
                                 "rate_01 = '160.25', rate_02 = '14.5', rate_03 = '9.4', rate_04 = '7.1', "
                                 "rate_05 = '5.6', rate_06 = '4.9', rate_07 = '4.4', rate_08 = '3.9', "
                                 "rate_09 = '144.2', rate_10 = '13.1', rate_11 = '8.5', rate_12 = '6.4', "
                                 "rate_13 = '5.0', rate_14 = '4.4', rate_15 = '4.0', rate_16 = '3.5' "
                                 "WHERE Emission_Id = %1").arg(id));

        timer.restart();
        // The rates file is written again for the same id, now with the filled rates, and only
        // this write is timed.
        if (!writeEmissionRatesFile(state, id).written)
            return 1;
        writes << timer.nsecsElapsed();

        // This second editor state starts another new scenario under its own name and file. Unlike
        // the first, temperatures is left unset.
        EmissionEditorState importer;
        store.list(importer);
        store.beginNew(importer);
        importer.boxes.recordName = QStringLiteral("Imported %1").arg(n);
        importer.boxes.inputFile = QStringLiteral("i%1.dat").arg(n);
        importer.boxes.mobile6 = true;
        // The timing runs from reading s<n>.dat to the saved result.
        timer.restart();
        if (!store.importFile(importer, dir.filePath(QStringLiteral("s%1.dat").arg(n))).saved)
            return 1;
        imports << timer.nsecsElapsed();
    }
    std::printf("emission scenario of 20 temperatures, median of %d (up to %d scenarios stored):\n", kRounds,
                2 * kRounds);
    std::printf("  save new (rows and rates file): %.2f ms\n", medianMs(saves));
    std::printf("  write rates file:               %.2f ms\n", medianMs(writes));
    std::printf("  import rates file (Get From File, with its own file): %.2f ms\n", medianMs(imports));
    return 0;
}
