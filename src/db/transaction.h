#pragma once
// One unit of work on a connection: rolled back unless committed.
//
// The outermost unit takes the database's write lock at once (BEGIN
// IMMEDIATE, waiting up to the connection's busy timeout), so that next ids
// read inside it stay valid until the commit even when other programs share
// the file. Units opened while another is open on the same connection become
// savepoints of it: a helper joins its caller's unit, and a failed helper
// undoes only its own part while the caller decides about the whole.

#include <QSqlDatabase>
#include <QString>

namespace quarvo::db {

class Transaction {
public:
    explicit Transaction(QSqlDatabase database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isOpen() const { return m_open; }
    // True when the outermost unit could not take the write lock because
    // another connection held it past the busy timeout.
    bool wasBusy() const { return m_busy; }
    QString lastError() const { return m_error; }
    bool commit();
    void rollback();

    // The message for a unit that could not be opened or committed.
    QString failureMessage(const QString& refusedMessage) const;

private:
    bool run(const QString& statement);

    QSqlDatabase m_database;
    int m_depth = 0; // 0: the outermost unit
    bool m_open = false;
    bool m_busy = false;
    QString m_error;
};

inline constexpr const char* kDatabaseBusyMessage =
    "The scenario database is busy: another program is changing it. Please try again.";

} // namespace quarvo::db
