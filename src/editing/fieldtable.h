#pragma once
// A field table: per box of an editor, the column of the master row it shows
// and, for the editor's rules, the box's key. Loading a row and writing it
// back are driven from the table by column name, so that a box can never
// read or write another box's column.

#include "db/fieldrules.h"
#include "db/rows.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>
#include <optional>

namespace quarvo::editing {

template <class Boxes>
class FieldTable {
public:
    FieldTable(QString table, QString idColumn) : m_table(std::move(table)), m_idColumn(std::move(idColumn)) {}

    // A text box and its column; `key` names the box for the editor's rules.
    FieldTable& text(const char* column, QString Boxes::*box, int key = -1)
    {
        m_texts.append({QString::fromLatin1(column), box, key, {}, false});
        return *this;
    }
    // A box the row fills but a save does not write (the column is fixed).
    FieldTable& shown(const char* column, QString Boxes::*box)
    {
        m_texts.append({QString::fromLatin1(column), box, -1, {}, true});
        return *this;
    }
    // A text kept in an element of an array of boxes.
    template <std::size_t N>
    FieldTable& textAt(const char* column, std::array<QString, N> Boxes::*boxes, std::size_t index)
    {
        m_texts.append({QString::fromLatin1(column), nullptr, -1,
                        [boxes, index](Boxes& b) -> QString& { return (b.*boxes)[index]; }, false});
        return *this;
    }
    template <std::size_t N>
    FieldTable& shownAt(const char* column, std::array<QString, N> Boxes::*boxes, std::size_t index)
    {
        m_texts.append({QString::fromLatin1(column), nullptr, -1,
                        [boxes, index](Boxes& b) -> QString& { return (b.*boxes)[index]; }, true});
        return *this;
    }
    FieldTable& date(const char* column, QDate Boxes::*box)
    {
        m_dates.append({QString::fromLatin1(column), box});
        return *this;
    }
    // A column every save writes with the same value.
    FieldTable& fixed(const char* column, const QVariant& value)
    {
        m_fixed.append({QString::fromLatin1(column), value});
        return *this;
    }

    const QString& table() const { return m_table; }
    const QString& idColumn() const { return m_idColumn; }
    QStringList columns() const
    {
        QStringList names;
        for (const TextField& f : m_texts)
            if (!f.loadOnly)
                names << f.column;
        for (const DateField& f : m_dates)
            names << f.column;
        for (const auto& [column, value] : m_fixed)
            names << column;
        return names;
    }
    // The column a box shows; empty for a key no box has.
    QString columnOf(int key) const
    {
        for (const TextField& f : m_texts)
            if (f.key == key)
                return f.column;
        return {};
    }

    // Reads the row of `id` into the boxes. Nothing when the row is missing
    // (false in `found`) or when the statement fails.
    bool load(const QSqlDatabase& database, qint32 id, Boxes& boxes, const QDate& today, bool* found = nullptr) const
    {
        if (found)
            *found = false;
        QSqlQuery q(database);
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(m_table, m_idColumn)))
            return false;
        q.addBindValue(id);
        if (!q.exec())
            return false;
        if (!q.next())
            return true;
        const QSqlRecord row = q.record();
        for (const TextField& f : m_texts)
            f.ref(boxes) = fields::storedText(row.value(f.column));
        for (const DateField& f : m_dates)
            boxes.*f.box = db::dateFrom(row.value(f.column), today);
        if (found)
            *found = true;
        return true;
    }

    // UPDATE of every column of the table from the boxes, by name; empty
    // boxes are stored as empty texts.
    bool save(const QSqlDatabase& database, qint32 id, const Boxes& boxes) const
    {
        QStringList assignments;
        QVariantList values;
        for (const TextField& f : m_texts) {
            if (f.loadOnly)
                continue;
            assignments << f.column + QStringLiteral(" = ?");
            values << db::boxText(f.ref(const_cast<Boxes&>(boxes)));
        }
        for (const DateField& f : m_dates) {
            assignments << f.column + QStringLiteral(" = ?");
            values << db::dateText(boxes.*f.box);
        }
        for (const auto& [column, value] : m_fixed) {
            assignments << column + QStringLiteral(" = ?");
            values << value;
        }
        values << id;
        return db::exec(database,
                        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                            .arg(m_table, assignments.join(QStringLiteral(", ")), m_idColumn),
                        values);
    }

private:
    struct TextField {
        QString column;
        QString Boxes::*box = nullptr;
        int key = -1;
        std::function<QString&(Boxes&)> element;
        bool loadOnly = false;
        QString& ref(Boxes& b) const { return element ? element(b) : b.*box; }
    };
    struct DateField {
        QString column;
        QDate Boxes::*box;
    };

    QString m_table;
    QString m_idColumn;
    QList<TextField> m_texts;
    QList<DateField> m_dates;
    QList<std::pair<QString, QVariant>> m_fixed;
};

} // namespace quarvo::editing
