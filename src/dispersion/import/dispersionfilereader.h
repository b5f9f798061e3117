#pragma once
// Reading a dispersion input file ("Get From File", quarvo-cli) into the
// values of a new dispersion scenario: the lines in; the main row's values,
// the child rows and the failed rules out. Pure: no database, no files. The
// caller stores an accepted result in one transaction: the main row under the
// next id with the record name and dates it chooses, then the child rows in
// list order, each with the next id of its table.

#include "dispersionfilechecks.h"
#include "dispersion/dispersionlines.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

namespace quarvo::dispersion {

struct FileImport {
    enum class Status {
        Accepted,        // no rule failed: the values are to be stored
        RulesFailed,     // nothing is stored; the failures make the error report
        NotReadThrough,  // nothing is stored; failureMessage is shown
    };
    Status status = Status::NotReadThrough;

    // Filled only when accepted. Column name -> value; values are texts but
    // em_model (0 Mobile5, 1 Mobile6). The main row holds the columns the file
    // gives (and output_file); model_name, the dates, input_file (see
    // inputFileNameOf), mixing_height and ambient_conc are the caller's.
    QVariantMap main;
    QList<QVariantMap> receptors;    // receptor_data rows, in file order
    QList<QVariantMap> met;          // met_data rows, one per time period
    QList<QVariantMap> links;        // link_data rows, in file order
    QList<QVariantMap> lanes;        // the eight lane_data rows
    QList<QVariantMap> signalPhases; // signal_phases rows, one per phase time

    QList<RuleFailure> failures;     // in the order the rules failed
    QString failureMessage;          // NotReadThrough: kInvalidInputFileMessage
    ReadBreakdown breakdown;         // NotReadThrough: why, for a diagnosis
};

// Reads the lines of a dispersion input file (without their line ends).
FileImport readInputFile(const QStringList& lines);

// The main row's input_file for a file box text: the part after its last
// path separator.
QString inputFileNameOf(const QString& fileBoxText);

// An accepted import as the rows the input file writer takes, so that the
// values can be written again without storing them.
DispersionScenarioRows scenarioRowsOf(const FileImport& import);

} // namespace quarvo::dispersion
