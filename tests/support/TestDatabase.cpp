/*
 * Creates an attendance database in a temporary folder and connects it as the program does,
 * keeping any failure as the error isReady() checks; addRecord inserts who rows on that
 * connection.
 */
#include "support/TestDatabase.h"

#include "store/AttendanceDb.h"

#include <QListWidget>
#include <QSqlQuery>

namespace vantrel::test
{

TestDatabase::TestDatabase()
    : m_path(m_dir.filePath(QStringLiteral("test.db"))), m_connection(std::make_unique<DbConnection>()),
      m_records(std::make_unique<RecordSet>())
{
    // When creation fails, no connection is attempted.
    if (!CreateDatabaseIfMissing(m_path, &m_error))
        return;
    ConnectAttendanceDb(*m_connection, *m_records, m_path, &m_error);
}

TestDatabase::~TestDatabase()
{
    m_records.reset();
    m_connection.reset();
}

bool TestDatabase::addRecord(const QString& name, const QString& dateKey, const QString& code,
                             const QString& remark)
{
    QSqlQuery q(m_connection->database());
    if (!q.prepare(
            QStringLiteral("insert into who (myname, mydate, myinfo, beizhu, mytime) values (?,?,?,?,?)")))
        return false;
    q.addBindValue(name);
    q.addBindValue(dateKey);
    q.addBindValue(code);
    q.addBindValue(remark);
    // Slashes become dashes, so 2026/03/01 gives 2026-03-01 00:00:00.
    q.addBindValue(QString(dateKey).replace(u'/', u'-') + QStringLiteral(" 00:00:00"));
    return q.exec();
}

QStringList ItemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

} // namespace vantrel::test
