// netsim.exe < netsim.in
//
// Stand-in for the NETSIM traffic model. Standard input gives the card file
// name (line 1) and the report file name (line 2). The program reads the
// card file, works out per time period and link the volume, average speed and
// queues (traffic_rules.h), writes the report and the result file lu92 in the
// working folder. An old lu92 is removed first, so that a failed run leaves
// none behind.

#include "card_file.h"
#include "netsim_report.h"
#include "traffic_rules.h"

#include "../common/model_error.h"
#include "../common/model_files.h"
#include "../common/traffic_results.h"

#include <iostream>

using namespace quarvo_models;
using namespace quarvo_netsim;

namespace {
const char *const kResultFile = "lu92";
}

int main()
{
    ControlNames names;
    try {
        names = readControlNames(std::cin);
    } catch (const ModelError &error) {
        std::cerr << "netsim.exe: " << error.what() << "\n";
        return error.code();
    }

    ReportNames reportNames{locateFile(names.input), locateOutput(names.report), kResultFile};
    removeFileQuietly(kResultFile);
    try {
        const CardFile cards = readCardFile(reportNames.input);
        const Simulation sim = simulate(cards);
        writeTextLines(reportNames.report, buildReport(reportNames, cards, sim), "report file");
        writeTrafficText(sim.results, kResultFile);
        std::cout << "netsim.exe: " << sim.results.periods.size() << " time periods, "
                  << sim.results.links.size() << " links; report " << reportNames.report
                  << ", result " << kResultFile << "\n";
        return kExitOk;
    } catch (const ModelError &error) {
        std::cerr << "netsim.exe: " << error.what() << "\n";
        removeFileQuietly(kResultFile);
        try {
            writeTextLines(reportNames.report, buildFailureReport(reportNames, error.what()), "report file");
        } catch (const ModelError &) {
            // The report cannot be written either; stderr has the message.
        }
        return error.code();
    } catch (const std::exception &error) {
        std::cerr << "netsim.exe: unexpected failure: " << error.what() << "\n";
        removeFileQuietly(kResultFile);
        return kExitFile;
    }
}
