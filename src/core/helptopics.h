#pragma once
// The help topics of the windows: by topic name, and by the help context
// numbers of the editors' tabs.

#include <QString>

namespace quarvo::help {

// The topic of a help context number (traffic tabs 3 to 11, dispersion 14 to
// 18, emission 21 and 22); the introduction for any other number.
QString topicForContext(int context);

inline constexpr const char* kIntroduction = "Introduction.htm";
inline constexpr const char* kOptions = "OptionsOverview.htm";
inline constexpr const char* kScreening = "SFSAOverview.htm";
inline constexpr const char* kMultipleHour = "SFMHOverview.htm";
inline constexpr const char* kReceptors = "GDispersion.htm";

} // namespace quarvo::help
