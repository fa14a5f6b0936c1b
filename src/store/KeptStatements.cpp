#include "store/KeptStatements.h"

#include "store/StoreEngine.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSqlResult>
#include <QVariant>

namespace vantrel
{
namespace
{

// The hot paths use a handful of distinct texts (the month's text depends on the roster's size).
constexpr int MaxKeptStatements = 16;

// The registered statements by connection name. Connections live in their own threads; each
// one's statements are used only in its thread, the register from any.
struct Register {
    QMutex mutex;
    QHash<QString, KeptStatements*> byName;
};

Register& theRegister()
{
    static Register instance;
    return instance;
}

QSqlQuery prepare(const QSqlDatabase& db, const QString& sql, bool* prepared)
{
    QSqlQuery query(db);
    query.setForwardOnly(ReadsRowByRow(db));
    *prepared = query.prepare(sql);
    return query;
}

} // namespace

KeptStatements::KeptStatements(const QString& connectionName) : m_connectionName(connectionName)
{
    Register& reg = theRegister();
    const QMutexLocker lock(&reg.mutex);
    reg.byName.insert(m_connectionName, this);
}

KeptStatements::~KeptStatements()
{
    clear();
    Register& reg = theRegister();
    const QMutexLocker lock(&reg.mutex);
    reg.byName.remove(m_connectionName);
}

QSqlQuery* KeptStatements::prepared(const QSqlDatabase& db, const QString& sql, QSqlError* error)
{
    auto found = m_statements.find(sql);
    if (found != m_statements.end()) {
        if (StatementIsLive(db, found.value()))
            return &found.value();
        m_statements.erase(found);
    }
    if (m_statements.size() >= MaxKeptStatements)
        m_statements.clear();
    bool ok = false;
    QSqlQuery query = prepare(db, sql, &ok);
    if (!ok) {
        *error = query.lastError();
        return nullptr;
    }
    return &m_statements.insert(sql, query).value();
}

void KeptStatements::forget(const QString& sql)
{
    m_statements.remove(sql);
}

void KeptStatements::clear()
{
    m_statements.clear();
}

KeptStatements* KeptStatementsOf(const QSqlDatabase& db)
{
    Register& reg = theRegister();
    const QMutexLocker lock(&reg.mutex);
    return reg.byName.value(db.connectionName(), nullptr);
}

QSqlQuery* PreparedStatement(const QSqlDatabase& db, const QString& sql, std::optional<QSqlQuery>& own,
                             QSqlError* error)
{
    if (KeptStatements* kept = KeptStatementsOf(db))
        return kept->prepared(db, sql, error);
    if (own)
        return &*own;
    bool ok = false;
    own.emplace(prepare(db, sql, &ok));
    if (ok)
        return &*own;
    *error = own->lastError();
    own.reset();
    return nullptr;
}

bool StatementIsLive(const QSqlDatabase& db, const QSqlQuery& statement)
{
    if (!db.isOpen())
        return false;
    // A PostgreSQL statement has a name on the server; a SQLite one is the driver's handle, which
    // closing the connection frees.
    if (EngineOf(db) != StoreEngine::Sqlite)
        return true;
    const QVariant handle = statement.result()->handle();
    return handle.isValid() && (handle.metaType().flags() & QMetaType::IsPointer) &&
           *static_cast<void* const*>(handle.constData()) != nullptr;
}

void ForgetStatement(const QSqlDatabase& db, const QString& sql)
{
    if (KeptStatements* kept = KeptStatementsOf(db))
        kept->forget(sql);
}

} // namespace vantrel
