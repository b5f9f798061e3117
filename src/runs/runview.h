#pragma once
// What an editor window does around a run of its model.

#include <QString>

namespace quarvo {

class RunView {
public:
    virtual ~RunView() = default;
    // The commands and the record list, off while the run lasts.
    virtual void setRunControlsEnabled(bool enabled) = 0;
    // The hidden box that remembers the input file written last.
    virtual void setRunFile(const QString& path) = 0;
    virtual void showProgress() = 0;
    virtual void closeProgress() = 0;
};

} // namespace quarvo
