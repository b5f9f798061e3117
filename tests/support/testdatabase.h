#pragma once
// A temporary scenario database made from the one schema source, open as a
// named connection for the test's AppContext.

#include "core/appcontext.h"
#include "testplatform.h"

#include <QTemporaryDir>

namespace quarvo::test {

class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool isValid() const { return m_valid; }
    AppContext& state() { return m_state; }
    TestPlatform& platform() { return m_platform; }
    QString folder() const { return m_dir.path(); }
    QString path() const;
    QSqlDatabase database() const { return m_state.database(); }

    // Runs a statement; false on any error.
    bool exec(const QString& statement, const QVariantList& values = {}) const;
    // Rows of a statement as texts joined by "|", for compact comparisons.
    QStringList rows(const QString& statement, const QVariantList& values = {}) const;
    int count(const QString& table, const QString& where = {}, const QVariantList& values = {}) const;

private:
    QTemporaryDir m_dir;
    TestPlatform m_platform;
    AppContext m_state;
    bool m_valid = false;
};

} // namespace quarvo::test
