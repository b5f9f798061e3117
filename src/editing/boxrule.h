#pragma once
// What a box rule gives when the focus leaves a box.

#include <QString>

namespace quarvo::editing {

struct LeavingText {
    QString text;    // replaces the box's text
    QString message; // shown first; empty for none
};

} // namespace quarvo::editing
