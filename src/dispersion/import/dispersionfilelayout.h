#pragma once
// Where the values stand on the lines of a dispersion input file, read back
// field by field. The writer pads each value into fixed columns but writes a
// longer value whole, shifting the rest of its line; the readers here first
// take the values as blank-separated pieces where the line allows it and fall
// back to the writer's columns otherwise. Pure: no database, no files.

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace quarvo::dispersion {

// A text and the file line (1-based) it came from; line 0 when there is none.
struct LineText {
    int line = 0;
    QString text;
};

// A trimmed text read as a number, as fields::toNumber reads it (the numeric
// rule); nothing when it is not one.
std::optional<double> numberOf(const QString& text);

// The blank-separated pieces of a text: a run of blanks counts as one, and
// blanks at either end give no empty piece.
QStringList piecesOf(const QString& text);
// The pieces of several texts joined one after another, each with its line.
QList<LineText> piecesOf(const QList<LineText>& texts);

// A receptor line's value: name left in 16 columns, X and Y right in 10, Z
// right in 9. A longer name is recognised by the three numbers at the end.
struct ReceptorFields {
    QString name, x, y, z;
};
ReceptorFields receptorFields(const QString& value);

// A link line's value after the colon, trimmed: the serial number unpadded
// and a blank, X1, Y1, X2, Y2 right in 10, blocks, links and block length
// right in 5, a blank, road height and mixing width right in 5.
struct LinkFields {
    QString serial, x1, y1, x2, y2, blocks, links, blockLength, roadHeight, mixingWidth;
};
LinkFields linkFields(const QString& entry);

// "Segment ends app n": three values right in 6, each followed by a blank.
std::array<QString, 3> segmentEnds(const QString& value);
// "Number of lanes app n": three values unpadded, each followed by a blank.
std::array<QString, 3> laneCounts(const QString& value);
// "Width of median app n": three values left in 6, each followed by a blank.
std::array<QString, 3> medianWidths(const QString& value);
// "Segment X offset" and "Segment Y offset": eight values left in 6, each
// followed by a blank.
std::array<QString, 8> offsets(const QString& value);

} // namespace quarvo::dispersion
