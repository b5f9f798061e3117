// File handling shared by the stand-in model programs: the two file names on
// standard input, path look-up, reading and writing text files.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace quarvo_models {

struct ControlNames {
    std::string input;
    std::string report;
};

// Reads line 1 (input file name) and line 2 (report file name) from the
// stream. Each name is trimmed, so a trailing carriage return or blank does
// no harm. Reads at most two lines of at most 4096 characters; throws
// ModelError(kExitUsage) when the stream ends before a name is given.
ControlNames readControlNames(std::istream &in);

// The path to open for a name given by the application: the name itself when
// such a file exists; otherwise, when the name holds backslashes, the same
// name with forward slashes if that file exists; otherwise the name as given.
// Relative names are taken relative to the working folder.
std::string locateFile(const std::string &name);

// The path to write for a name given by the application. Outside Windows a
// name with backslashes is taken with forward slashes when that folder exists.
std::string locateOutput(const std::string &name);

// The lines of a text file, each without its line end (LF or CR LF).
// Throws ModelError(kExitFile) when the file cannot be opened.
std::vector<std::string> readTextLines(const std::string &path, const std::string &what);

// Writes the lines, each ended by CR LF, replacing an existing file.
// Throws ModelError(kExitFile) when the file cannot be written.
void writeTextLines(const std::string &path, const std::vector<std::string> &lines,
                    const std::string &what);

// Removes the file when it exists; never fails.
void removeFileQuietly(const std::string &path);

}  // namespace quarvo_models
