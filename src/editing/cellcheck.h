#pragma once
// The check a grid runs on a cell before its edit is committed.

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

namespace quarvo::editing {

struct CellVerdict {
    bool accepted = true;
    std::optional<QString> replacement; // the editor's new text when refused
    QString message;                    // shown when refused; empty: refused silently
    QString warning;                    // shown, and the edit is committed all the same
};

// The column's name, the new text and the row's values by lower-case column
// name; the check of the grid's editor answers.
using CellCheck = std::function<CellVerdict(const QString& column, const QString& text,
                                            const QHash<QString, QString>& row)>;

} // namespace quarvo::editing
