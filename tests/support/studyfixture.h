/*
 * Builds a ready study in a TestDatabase's folder. prepareAnalysisStudy copies the three model
 * programs from the application build folder and creates a filled traffic scenario, which it
 * records as the last traffic run. It then adds the dispersion scenarios through
 * addDispersionScenario and fills their emission file, receptor and weather rows by direct SQL.
 * Finally it writes the rates.dat emission file and clears the platform's records, so a test sees
 * only what happens after it. A dispersion id is 0 where its save failed.
 */
#pragma once
// An application folder ready for a study and the batch analyses: the stand-in model
// programs, a filled traffic scenario, dispersion scenarios with their
// default rows and a small emission rates file.

#include "dispersion/dispersionstore.h"
#include "runs/textfile.h"
#include "support/testdatabase.h"
#include "support/trafficfixture.h"

#include <QFile>

namespace quarvo::test {

struct AnalysisStudy {
    int trafficId = 0;
    QList<int> dispersionIds;
};

inline int addDispersionScenario(TestDatabase& db, const QString& name)
{
    DispersionStore store(db.state());
    DispersionEditorState editor;
    store.open(editor);
    store.beginNew(editor);
    editor.boxes.recordName = name;
    editor.boxes.receptorCount = "2";
    editor.boxes.periodsRead = "2";
    editor.boxes.timeBlocks = "2";
    // editor.loadedId is read only when save reports the record as saved; otherwise 0 goes into
    // the list.
    return store.save(editor).saved ? editor.loadedId : 0;
}

inline AnalysisStudy prepareAnalysisStudy(TestDatabase& db, int dispersionScenarios = 1)
{
    for (const char* program : {"netsim.exe", "convert.exe", "disperse.exe"})
        QFile::copy(QStringLiteral(QUARVO_APP_DIR "/") + program, db.folder() + "/" + program);
    AnalysisStudy study;
    study.trafficId = createFilledScenario(db, "2");
    db.exec("UPDATE file_locations SET traffic_lastrun = ?", {study.trafficId});
    db.exec("UPDATE SIGNAL_INTERVALS SET interval_duration = '20'");
    for (int n = 1; n <= dispersionScenarios; ++n)
        study.dispersionIds << addDispersionScenario(db, QStringLiteral("Hour %1").arg(n));
    db.exec("UPDATE DISPERSION_MODEL SET emission_file = 'rates.dat', em_model = 0");
    db.exec("UPDATE receptor_data SET receptor_name = 'R', x_coord = '20', y_coord = '20'");
    db.exec("UPDATE met_data SET amb_windspeed = '1', amb_winddirection = '270', stability_class = '4'");
    QStringList rates{"/EF AM/PM TEMPERATURE/", "1", "75"};
    // Two halves of seven rows each: row n holds n and 200 for n = 1, otherwise 40/n, e.g. "2 20"
    // and "4 10".
    for (int half = 0; half < 2; ++half)
        for (int n = 1; n <= 7; ++n)
            rates << QStringLiteral("%1 %2").arg(n).arg(n == 1 ? 200.0 : 40.0 / n);
    rates << "/END/";
    textfile::writeLines(db.folder() + "/rates.dat", rates, nullptr);
    db.platform().clear();
    return study;
}

} // namespace quarvo::test
