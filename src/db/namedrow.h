#pragma once
// A row read with SELECT *, its values reached by column name through the
// table's definition.

#include "schema.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace quarvo {

class NamedRow {
public:
    NamedRow() = default;
    NamedRow(const QString& table, QVariantList values) : m_table(table), m_values(std::move(values)) {}

    // The column's value; an invalid value for an empty row.
    QVariant operator[](const char* column) const
    {
        if (m_values.isEmpty())
            return {};
        const int position = db::table(m_table).position(QString::fromLatin1(column));
        Q_ASSERT_X(position >= 0, "NamedRow", column);
        return m_values.value(position);
    }
    bool isEmpty() const { return m_values.isEmpty(); }

private:
    QString m_table;
    QVariantList m_values;
};

} // namespace quarvo
