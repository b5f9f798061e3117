// Error type and exit codes shared by the stand-in model programs.
#pragma once

#include <stdexcept>
#include <string>

namespace quarvo_models {

// Exit codes, the same for netsim.exe, convert.exe and disperse.exe.
enum ExitCode {
    kExitOk = 0,
    kExitUsage = 1,      // empty standard input, missing arguments
    kExitFile = 2,       // a file that cannot be opened, read or written
    kExitBadInput = 3,   // a file whose contents cannot be used
};

// Thrown for every failure that ends a run; main() prints the message to
// stderr and returns the exit code.
class ModelError : public std::runtime_error {
public:
    ModelError(ExitCode code, const std::string &message)
        : std::runtime_error(message), code_(code) {}
    ExitCode code() const { return code_; }

private:
    ExitCode code_;
};

}  // namespace quarvo_models
