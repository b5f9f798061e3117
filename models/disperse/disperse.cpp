// disperse.exe < quarvo.in
// disperse.exe --line-sources FILE [--by-link]
//
// Stand-in for the dispersion model. Standard input gives the dispersion
// input file name (line 1) and the report file name (line 2). The program
// reads the input file, the binary traffic result and the emission rates file
// that it names (relative names are taken in the working folder), estimates
// the carbon monoxide concentration at every receptor for every time period
// and writes the report (disperse_report.h).
//
// With --line-sources it runs the same line-source model on a small text
// file of receptors, links and weather and prints the concentrations
// (line_source_file.h); --by-link adds each link's share.

#include "concentration_run.h"
#include "dispersion_input.h"
#include "disperse_report.h"
#include "emission_rates.h"
#include "line_source_file.h"

#include "../common/model_error.h"
#include "../common/model_files.h"
#include "../common/traffic_results.h"

#include <iostream>
#include <string>

using namespace quarvo_models;
using namespace quarvo_disperse;

namespace {

int runLineSources(int argc, char **argv)
{
    std::string file;
    bool byLink = false;
    bool usable = true;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--line-sources" && i + 1 < argc && file.empty())
            file = argv[++i];
        else if (argument == "--by-link")
            byLink = true;
        else
            usable = false;
    }
    if (!usable || file.empty()) {
        std::cerr << "disperse.exe: usage: disperse.exe < control-file, or disperse.exe --line-sources FILE "
                     "[--by-link]\n";
        return kExitUsage;
    }
    try {
        const LineSourceCase study = readLineSourceFile(locateFile(file));
        for (const std::string &warning : study.warnings)
            std::cerr << "disperse.exe: warning: " << warning << "\n";
        for (const std::string &line : lineSourceResults(study, byLink))
            std::cout << line << "\n";
        return kExitOk;
    } catch (const ModelError &error) {
        std::cerr << "disperse.exe: " << error.what() << "\n";
        return error.code();
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 1)
        return runLineSources(argc, argv);
    ControlNames names;
    try {
        names = readControlNames(std::cin);
    } catch (const ModelError &error) {
        std::cerr << "disperse.exe: " << error.what() << "\n";
        return error.code();
    }

    RunFiles files{locateFile(names.input), locateOutput(names.report), "", ""};
    try {
        const DispersionInput input = readDispersionInput(files.input);
        files.traffic = locateFile(input.trafficFile);
        const TrafficResults traffic = readTrafficBinary(files.traffic);
        files.emission = locateFile(input.emissionFile);
        const EmissionRates rates = readEmissionRates(files.emission, input.emissionModel);

        std::vector<std::string> warnings = input.warnings;
        warnings.insert(warnings.end(), rates.warnings.begin(), rates.warnings.end());
        const std::vector<PeriodOutcome> outcomes = runDispersion(input, traffic, rates, warnings);
        writeTextLines(files.report, buildReport(files, input, traffic, rates, outcomes, warnings), "report file");
        std::cout << "disperse.exe: " << outcomes.size() << " time periods, " << input.receptors.size()
                  << " receptors; report " << files.report << "\n";
        return kExitOk;
    } catch (const ModelError &error) {
        std::cerr << "disperse.exe: " << error.what() << "\n";
        try {
            writeTextLines(files.report, buildFailureReport(files, error.what()), "report file");
        } catch (const ModelError &) {
            // The report cannot be written either; stderr has the message.
        }
        return error.code();
    } catch (const std::exception &error) {
        std::cerr << "disperse.exe: unexpected failure: " << error.what() << "\n";
        return kExitFile;
    }
}
