#pragma once
// What a grid of an editor shows, as data: its table, the scenario's rows
// (owner column, an optional fixed condition) in table order, the row's own
// id with its next-id statement, and its columns by name with caption, lock,
// width and visibility. Every column not listed is hidden.

#include <QList>
#include <QString>

namespace quarvo::editing {

inline constexpr int kTwipsPerPixel = 15;

struct GridColumn {
    static constexpr int kDefaultWidth = 0;
    static constexpr int kCaptionWidth = -1; // 100 twips per character of the caption

    QString name;
    QString caption;
    bool locked = false;
    int widthTwips = kDefaultWidth;
    bool hidden = false; // kept with its caption but not shown

    // The width in pixels (15 twips to the pixel); 0 for the grid's default.
    int widthPixels() const;
};

struct GridDescription {
    QString objectName;
    QString accessibleName;
    QString table;
    QString ownerColumn;     // the scenario id of a row
    QString idColumn;        // the row's own id
    QString nextIdStatement; // max() statement of the next-id rule for appended rows
    QString orderBy;         // ORDER BY columns, own id last
    QString condition;       // further fixed condition ("link_type = 1"), integers only
    bool readOnly = false;
    QList<GridColumn> columns;

    // The WHERE clause of a scenario's rows; it holds only the integers given.
    QString filter(qint32 ownerId) const;
    const GridColumn* column(const QString& name) const; // case-insensitive
};

} // namespace quarvo::editing
