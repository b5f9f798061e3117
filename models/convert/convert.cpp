// convert.exe IN OUT
//
// Turns the traffic model's text result file (lu92) into the binary form that
// the dispersion model reads (lu92.bin). Both layouts are in docs/models.md.
// On any failure the output file is removed, so that an older binary file
// cannot pass for the result of this run.

#include "../common/model_error.h"
#include "../common/model_files.h"
#include "../common/traffic_results.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

using namespace quarvo_models;

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "convert.exe: usage: convert.exe INPUT OUTPUT  "
                     "(INPUT: text traffic result file such as lu92; OUTPUT: binary file to write)\n";
        return kExitUsage;
    }
    const std::string input = locateFile(argv[1]);
    const std::string output = locateOutput(argv[2]);
    std::error_code ec;
    if (std::filesystem::equivalent(input, output, ec)) {
        std::cerr << "convert.exe: input and output name the same file '" << output << "'\n";
        return kExitUsage;
    }
    try {
        const TrafficResults results = readTrafficText(input);
        writeTrafficBinary(results, output);
        std::cout << "convert.exe: wrote " << output << " (" << results.periods.size()
                  << " time periods, " << results.links.size() << " links)\n";
        return kExitOk;
    } catch (const ModelError &error) {
        removeFileQuietly(output);
        std::cerr << "convert.exe: " << error.what() << "\n";
        return error.code();
    } catch (const std::exception &error) {
        removeFileQuietly(output);
        std::cerr << "convert.exe: unexpected failure: " << error.what() << "\n";
        return kExitFile;
    }
}
