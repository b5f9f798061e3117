// disperse.exe < quarvo.in
//
// Stand-in for the dispersion model. Standard input gives the dispersion
// input file name (line 1) and the report file name (line 2). The program
// reads the input file, the binary traffic result and the emission rates file
// that it names (relative names are taken in the working folder), estimates
// the carbon monoxide concentration at every receptor for every time period
// and writes the report (disperse_report.h).

#include "concentration_run.h"
#include "dispersion_input.h"
#include "disperse_report.h"
#include "emission_rates.h"

#include "../common/model_error.h"
#include "../common/model_files.h"
#include "../common/traffic_results.h"

#include <iostream>

using namespace quarvo_models;
using namespace quarvo_disperse;

int main()
{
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
