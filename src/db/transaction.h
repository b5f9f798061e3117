#pragma once
// One transaction on a connection: rolled back unless committed.

#include <QSqlDatabase>

namespace quarvo::db {

class Transaction {
public:
    explicit Transaction(QSqlDatabase database) : m_database(std::move(database))
    {
        m_open = m_database.transaction();
    }
    ~Transaction()
    {
        if (m_open)
            m_database.rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isOpen() const { return m_open; }
    bool commit()
    {
        if (!m_open)
            return false;
        m_open = false;
        if (m_database.commit())
            return true;
        m_database.rollback();
        return false;
    }

private:
    QSqlDatabase m_database;
    bool m_open = false;
};

} // namespace quarvo::db
