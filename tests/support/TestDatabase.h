#pragma once

#include "store/RecordSet.h"

#include <QTemporaryDir>
#include <memory>

class QListWidget;

namespace vantrel::test
{

// A new attendance database in a temporary folder, connected as the program connects it,
// for tests of code that works on the record set without windows.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();

    // False, with error(), when the database could not be created or connected.
    bool isReady() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString path() const { return m_path; }

    RecordSet& records() { return *m_records; }
    DbConnection& connection() { return *m_connection; }

    // Adds a `who` record directly (its `mytime` is the day at 00:00:00).
    bool addRecord(const QString& name, const QString& dateKey, const QString& code,
                   const QString& remark = {});

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_error;
    std::unique_ptr<DbConnection> m_connection;
    std::unique_ptr<RecordSet> m_records;
};

// The texts of a list's items, in order.
QStringList ItemTexts(const QListWidget* list);

} // namespace vantrel::test
