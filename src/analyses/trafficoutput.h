#pragma once
// Traffic output management: converting a traffic output file to the binary
// form the dispersion model reads, and copying a binary file to a folder.

#include "platform/platform.h"

#include <QString>

namespace quarvo {
class AppContext;
}

namespace quarvo::analyses {

inline constexpr const char* kInvalidOutputFile = "Invalid Traffic output file. Please enter valid file";
inline constexpr const char* kConverted = "File converted successfully";
inline constexpr const char* kMoved = "File moved successfully";
inline constexpr const char* kInvalidLocations = "Invalid file locations. Please enter valid file locations";

// The binary file name Browse proposes for an original file.
QString binaryNameFor(const QString& originalFile);

// The converter started on the original file: {app}/convert.exe ORIGINAL ORIGINAL.bin,
// hidden, in the application folder.
LaunchRequest converterRequest(const AppContext& app, const QString& originalFile);

// Convert: refuses a missing original file with its message; otherwise starts
// the converter without waiting for it and says so. False when refused or
// when the converter could not be started (said too).
bool startConversion(AppContext& app, const QString& originalFile);

// The same, waiting for the converter: the sentence saying why it failed,
// empty when it wrote the binary file.
QString convertAndWait(AppContext& app, const QString& originalFile);

// Move to New Location: the folder must exist and hold at least one file;
// the binary file is copied into it (an existing target replaced). Every
// outcome is said with its message; true when the file was copied.
bool moveBinaryFile(AppContext& app, const QString& binaryFile, const QString& newLocation);

} // namespace quarvo::analyses
