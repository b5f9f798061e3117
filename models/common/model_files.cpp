#include "model_files.h"

#include "model_error.h"
#include "text_utils.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace quarvo_models {

namespace {

// Limits one line on standard input, so an endless line ends the run as a usage error instead of
// filling memory.
constexpr std::size_t kMaxControlLine = 4096;

// Reads one line of at most kMaxControlLine characters. Returns false at the
// end of the stream when nothing was read.
bool readBoundedLine(std::istream &in, std::string &line)
{
    line.clear();
    // Set by any character, a lone line feed included, so an empty line returns true with an empty
    // string, while a stream already at its end returns false.
    bool any = false;
    for (;;) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof())
            return any;
        any = true;
        if (c == '\n')
            return true;
        // Checked before appending: 4096 characters pass and the 4097th throws. A carriage return
        // is kept here and removed later by trim.
        if (line.size() >= kMaxControlLine)
            throw ModelError(kExitUsage, "standard input: line longer than 4096 characters");
        line += static_cast<char>(c);
    }
}

bool fileExists(const std::string &path)
{
    std::error_code ec;
    // The error_code overload gives false instead of throwing on a missing or unreadable path; a
    // folder also counts as no file.
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

}  // namespace

ControlNames readControlNames(std::istream &in)
{
    ControlNames names;
    std::string line;
    // A first line holding only blanks counts as no name at all.
    if (!readBoundedLine(in, line) || trim(line).empty())
        throw ModelError(kExitUsage,
                         "standard input is empty: expected the input file name on line 1 "
                         "and the report file name on line 2");
    names.input = trim(line);
    if (!readBoundedLine(in, line) || trim(line).empty())
        throw ModelError(kExitUsage, "standard input: no report file name on line 2");
    names.report = trim(line);
    return names;
}

std::string locateFile(const std::string &name)
{
    if (fileExists(name))
        return name;
    // Example: when "data\in.dat" is not found but "data/in.dat" is, the slashed form is returned.
    if (name.find('\\') != std::string::npos) {
        std::string slashed = name;
        for (char &c : slashed) {
            if (c == '\\')
                c = '/';
        }
        if (fileExists(slashed))
            return slashed;
    }
    return name;
}

std::string locateOutput(const std::string &name)
{
#ifdef _WIN32
    return name;
#else
    if (name.find('\\') == std::string::npos)
        return name;
    std::string slashed = name;
    for (char &c : slashed) {
        if (c == '\\')
            c = '/';
    }
    std::error_code ec;
    const std::filesystem::path converted(slashed);
    // "out\r.txt" becomes "out/r.txt" only when the folder "out" exists; otherwise the name is
    // kept as given.
    if (!converted.has_parent_path() || std::filesystem::is_directory(converted.parent_path(), ec))
        return slashed;
    return name;
#endif
}

std::vector<std::string> readTextLines(const std::string &path, const std::string &what)
{
    std::error_code ec;
    // Tested first so that a folder gets its own message instead of a failed open or an empty
    // read.
    if (std::filesystem::is_directory(std::filesystem::path(path), ec))
        throw ModelError(kExitFile, what + " '" + path + "' is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ModelError(kExitFile, "cannot open " + what + " '" + path + "'");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode keeps line ends as bytes, so the carriage return is dropped here and LF and
        // CR LF files give the same lines.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    // getline sets failbit at the end of the file, which is normal; only badbit means the read
    // itself failed.
    if (in.bad())
        throw ModelError(kExitFile, "cannot read " + what + " '" + path + "'");
    return lines;
}

void writeTextLines(const std::string &path, const std::vector<std::string> &lines,
                    const std::string &what)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw ModelError(kExitFile, "cannot create " + what + " '" + path + "'");
    // The binary stream does no conversion, so each line ends in CR LF on every platform.
    for (const std::string &line : lines)
        out << line << "\r\n";
    // Flushing before the test makes a failed write show up here.
    out.flush();
    if (!out)
        throw ModelError(kExitFile, "cannot write " + what + " '" + path + "'");
}

void removeFileQuietly(const std::string &path)
{
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(path), ec);
}

}  // namespace quarvo_models
