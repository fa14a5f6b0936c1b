/*
 * Reads SQLite rows directly through the library the Qt driver has loaded, without QSqlQuery.
 * SqliteCalls looks the needed functions up once with dlsym, and handleOf takes the sqlite3 handle
 * out of an open QSQLITE connection. Callers check availableOn, then call start to prepare and
 * bind, next for each row, utf8 for each column, and restart to run the same statement again with
 * new values. The first failure is kept in m_failure; after it, next returns false, and failed
 * tells the caller whether that false meant an error.
 */
#include "store/SqliteRows.h"

#include <QLocale>
#include <QSqlDriver>
#include <QVariant>
#include <type_traits>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

namespace vantrel
{
namespace
{

// SQLite's result codes and column types used here (sqlite3.h).
constexpr int SqliteOk = 0;
constexpr int SqliteRow = 100;
constexpr int SqliteDone = 101;
constexpr int SqliteFloat = 2;
constexpr int SqliteNull = 5;
// sqlite3_bind_text's SQLITE_TRANSIENT: SQLite copies the text.
void* const SqliteTransient = reinterpret_cast<void*>(-1);

// SQLite's calls from the library the driver loaded; all null where they cannot be reached.
struct SqliteCalls {
    // Each pointer has the signature of the sqlite3 function of the same role, with the library's
    // handle and statement types taken as void*.
    int (*prepare)(void*, const char*, int, void**, const char**) = nullptr;
    int (*bindText)(void*, int, const char*, int, void*) = nullptr;
    int (*step)(void*) = nullptr;
    int (*columnType)(void*, int) = nullptr;
    const unsigned char* (*columnText)(void*, int) = nullptr;
    int (*columnBytes)(void*, int) = nullptr;
    double (*columnDouble)(void*, int) = nullptr;
    int (*finalize)(void*) = nullptr;
    int (*reset)(void*) = nullptr;
    int (*clearBindings)(void*) = nullptr;
    const char* (*errorMessage)(void*) = nullptr;

    bool complete() const
    {
        return prepare && bindText && step && columnType && columnText && columnBytes && columnDouble &&
               finalize && reset && clearBindings && errorMessage;
    }

    static const SqliteCalls& get()
    {
        static const SqliteCalls calls = [] {
            SqliteCalls found;
#ifdef Q_OS_UNIX
            // RTLD_NOLOAD only returns a handle when the library is already loaded, so no second
            // copy is loaded here. Otherwise the symbols are looked up in the global scope.
            void* library = ::dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_NOLOAD);
            void* scope = library ? library : RTLD_DEFAULT;
            // A symbol that is not found leaves its pointer null, which makes complete() false.
            const auto take = [scope](auto& call, const char* name) {
                call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(::dlsym(scope, name));
            };
            take(found.prepare, "sqlite3_prepare_v2");
            take(found.bindText, "sqlite3_bind_text");
            take(found.step, "sqlite3_step");
            take(found.columnType, "sqlite3_column_type");
            take(found.columnText, "sqlite3_column_text");
            take(found.columnBytes, "sqlite3_column_bytes");
            take(found.columnDouble, "sqlite3_column_double");
            take(found.finalize, "sqlite3_finalize");
            take(found.reset, "sqlite3_reset");
            take(found.clearBindings, "sqlite3_clear_bindings");
            take(found.errorMessage, "sqlite3_errmsg");
#endif
            return found;
        }();
        return calls;
    }
};

void* handleOf(QSqlDatabase db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Only the SQLite driver gives a handle typed "sqlite3*"; any other driver, such as
    // PostgreSQL's, yields null here.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<void* const*>(handle.constData());
}

} // namespace

// Finalizing releases the prepared statement inside SQLite.
SqliteRows::~SqliteRows()
{
    if (m_statement)
        SqliteCalls::get().finalize(m_statement);
}

bool SqliteRows::availableOn(QSqlDatabase db)
{
    return handleOf(db) && SqliteCalls::get().complete();
}

bool SqliteRows::start(QSqlDatabase db, const QByteArray& sql, const QStringList& values, QString* error)
{
    const SqliteCalls& calls = SqliteCalls::get();
    // A statement left from an earlier start is finalized first, so one SqliteRows can be reused
    // for another query.
    if (m_statement) {
        calls.finalize(m_statement);
        m_statement = nullptr;
    }
    m_failure.clear();
    m_handle = handleOf(db);
    // sqlite3_prepare_v2 compiles only the first statement of `sql`; the unread tail is not asked
    // for.
    if (!m_handle || !calls.complete())
        m_failure = QStringLiteral("无法直接读取 SQLite 数据库");
    else if (calls.prepare(m_handle, sql.constData(), int(sql.size()), &m_statement, nullptr) != SqliteOk)
        m_failure = QString::fromUtf8(calls.errorMessage(m_handle));
    else
        bindAll(values);
    return !failed(error);
}

bool SqliteRows::restart(const QStringList& values, QString* error)
{
    // Without a prepared statement there is nothing to rerun, so an earlier failure is kept or a
    // generic one is set.
    if (!m_statement) {
        if (m_failure.isEmpty())
            m_failure = QStringLiteral("无法直接读取 SQLite 数据库");
        return !failed(error);
    }
    const SqliteCalls& calls = SqliteCalls::get();
    // reset() repeats the last step's failure, which failed() has already told.
    calls.reset(m_statement);
    calls.clearBindings(m_statement);
    m_failure.clear();
    bindAll(values);
    return !failed(error);
}

void SqliteRows::bindAll(const QStringList& values)
{
    const SqliteCalls& calls = SqliteCalls::get();
    // SQLite numbers parameters from 1, so values[i] binds to parameter i+1. Binding stops at the
    // first failure. SqliteTransient makes SQLite copy the text, so the temporary QByteArray can
    // go away.
    for (qsizetype i = 0; i < values.size() && m_failure.isEmpty(); ++i) {
        const QByteArray text = values.at(i).toUtf8();
        if (calls.bindText(m_statement, int(i + 1), text.constData(), int(text.size()), SqliteTransient) !=
            SqliteOk)
            m_failure = QString::fromUtf8(calls.errorMessage(m_handle));
    }
}

bool SqliteRows::next()
{
    // After a failure next stays false until restart or start clears m_failure.
    if (!m_statement || !m_failure.isEmpty())
        return false;
    const SqliteCalls& calls = SqliteCalls::get();
    const int result = calls.step(m_statement);
    if (result == SqliteRow)
        return true;
    // Any result other than a row or done, such as a busy or constraint error, is kept as the
    // failure.
    if (result != SqliteDone)
        m_failure = QString::fromUtf8(calls.errorMessage(m_handle));
    return false;
}

bool SqliteRows::failed(QString* error) const
{
    if (m_failure.isEmpty())
        return false;
    if (error)
        *error = m_failure;
    return true;
}

QByteArrayView SqliteRows::utf8(int column)
{
    const SqliteCalls& calls = SqliteCalls::get();
    const int type = calls.columnType(m_statement, column);
    // A NULL column gives an empty, null view.
    if (type == SqliteNull)
        return {};
    if (type == SqliteFloat) {
        // A float becomes its shortest text (0.5 gives "0.5"). The text is kept in m_number, so
        // the view stays valid until the next utf8 call.
        m_number =
            QString::number(calls.columnDouble(m_statement, column), 'g', QLocale::FloatingPointShortest)
                .toUtf8();
        return m_number;
    }
    // columnText converts the value to text, and columnBytes is called after it, so the length is
    // that of the converted text. The view is valid only until the next step, reset or finalize.
    const auto* text = reinterpret_cast<const char*>(calls.columnText(m_statement, column));
    return QByteArrayView(text, calls.columnBytes(m_statement, column));
}

} // namespace vantrel
