/*
 * Each session registers its own uniquely named Qt connection, built from an address or cloned
 * from another connection, and closes and unregisters it on destruction.
 */
#include "server/ServerSession.h"

#include "store/ServerConnect.h"

#include <QAtomicInt>

namespace vantrel
{

ServerSession::ServerSession(const ServerAddress& address) : m_name(newName())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    SetServerAddress(db, address);
}

ServerSession::ServerSession(const QSqlDatabase& other) : m_name(newName())
{
    QSqlDatabase::cloneDatabase(other, m_name);
}

ServerSession::~ServerSession()
{
    {
        // The inner scope lets this handle go before removeDatabase, which warns when copies of
        // the connection are still alive.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool ServerSession::open(QSqlError* error)
{
    QSqlDatabase db = this->db();
    if (db.open())
        return true;
    *error = db.lastError();
    return false;
}

QSqlDatabase ServerSession::db() const
{
    return QSqlDatabase::database(m_name, false);
}

QString ServerSession::newName()
{
    // Atomic, so sessions made on different threads still get distinct names.
    static QAtomicInt counter;
    return QStringLiteral("vantrel-server-session-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace vantrel
