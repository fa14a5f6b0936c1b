#include "store/FileCheck.h"

#include "store/StoreOpen.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#endif

namespace vantrel
{
namespace
{

constexpr qint64 HeaderSize = 100;
const QByteArray Magic("SQLite format 3\0", 16);
constexpr int PageSizeOffset = 16;
constexpr int ChangeCounterOffset = 24;
constexpr int PageCountOffset = 28;
constexpr int ValidForOffset = 92;
constexpr quint32 LargestPageSize = 65536;

quint32 bigEndian32(const QByteArray& bytes, int offset)
{
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

// The page size in the header (1 stands for 65536); 0 when it is no power of two in 512..65536.
quint32 pageSizeOf(const QByteArray& header)
{
    const quint32 stored = qFromBigEndian<quint16>(header.constData() + PageSizeOffset);
    const quint32 size = stored == 1 ? LargestPageSize : stored;
    const bool powerOfTwo = size != 0 && (size & (size - 1)) == 0;
    return powerOfTwo && size >= 512 && size <= LargestPageSize ? size : 0;
}

bool found(QString* finding, const QString& text)
{
    if (finding)
        *finding = text;
    return false;
}

// SQLite's own calls on a connection's handle, from the library the driver loaded. Null where
// they cannot be reached (Windows, where the driver carries SQLite within itself).
struct SqliteCalls {
    using Interrupt = void (*)(void*);
    using ProgressHandler = void (*)(void*, int, int (*)(void*), void*);
    Interrupt interrupt = nullptr;
    ProgressHandler progressHandler = nullptr;

    static const SqliteCalls& get()
    {
        static const SqliteCalls calls = [] {
            SqliteCalls found;
#ifdef Q_OS_UNIX
            void* library = ::dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_NOLOAD);
            void* scope = library ? library : RTLD_DEFAULT;
            found.interrupt = reinterpret_cast<Interrupt>(::dlsym(scope, "sqlite3_interrupt"));
            found.progressHandler =
                reinterpret_cast<ProgressHandler>(::dlsym(scope, "sqlite3_progress_handler"));
#endif
            return found;
        }();
        return calls;
    }
};

// How many of SQLite's steps pass between two looks at the cancel: the check of the whole file
// is one step, the steps before it are few.
constexpr int ProgressSteps = 1;

// Runs the check on `db` (a snapshot of the file: the program's writes meanwhile go on).
bool checkSnapshot(QSqlDatabase db, QString* finding, CheckCancel* cancel)
{
    QSqlQuery query(db);
    QStringList problems;
    if (cancel && cancel->isCancelled()) {
        problems.append(QStringLiteral("检查已取消"));
    } else if (query.exec(QStringLiteral("PRAGMA quick_check(5)"))) {
        while (query.next())
            problems.append(query.value(0).toString());
    } else {
        problems.append(query.lastError().text());
    }
    if (problems == QStringList{QStringLiteral("ok")})
        return true;
    return found(finding, problems.join(u'\n'));
}

} // namespace

// Makes the checking connection's handle known to a CheckCancel while it is open, and lets SQLite
// look at the cancel between its steps: an interruption made before a statement starts is
// forgotten by SQLite when the statement begins, a look at the cancel is not.
class CheckConnection
{
public:
    CheckConnection(QSqlDatabase db, CheckCancel* cancel) : m_cancel(cancel)
    {
        if (!m_cancel)
            return;
        const QVariant handle = db.driver()->handle();
        QMutexLocker lock(&m_cancel->m_mutex);
        if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_cancel->m_handle = *static_cast<void* const*>(handle.constData());
        const SqliteCalls& calls = SqliteCalls::get();
        if (m_cancel->m_handle && calls.progressHandler)
            calls.progressHandler(m_cancel->m_handle, ProgressSteps, &CheckConnection::stopWhenCancelled,
                                  m_cancel);
    }
    ~CheckConnection()
    {
        if (!m_cancel)
            return;
        QMutexLocker lock(&m_cancel->m_mutex);
        const SqliteCalls& calls = SqliteCalls::get();
        if (m_cancel->m_handle && calls.progressHandler)
            calls.progressHandler(m_cancel->m_handle, 0, nullptr, nullptr);
        m_cancel->m_handle = nullptr;
    }
    CheckConnection(const CheckConnection&) = delete;
    CheckConnection& operator=(const CheckConnection&) = delete;

    static void interrupt(void* handle)
    {
        const SqliteCalls& calls = SqliteCalls::get();
        if (handle && calls.interrupt)
            calls.interrupt(handle);
    }

private:
    static int stopWhenCancelled(void* cancel)
    {
        return static_cast<CheckCancel*>(cancel)->isCancelled() ? 1 : 0;
    }

    CheckCancel* m_cancel;
};

void CheckCancel::cancel()
{
    QMutexLocker lock(&m_mutex);
    m_cancelled = true;
    CheckConnection::interrupt(m_handle);
}

bool CheckCancel::isCancelled() const
{
    QMutexLocker lock(&m_mutex);
    return m_cancelled;
}

bool CheckWholeFile(const QString& path, QString* finding, CheckCancel* cancel,
                    const std::function<void()>& begins)
{
    static QAtomicInt counter;
    const QString name = QStringLiteral("vantrel-run-check-%1").arg(counter.fetchAndAddRelaxed(1));
    bool whole = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(StoreBusyTimeoutMs));
        if (!QFileInfo(path).isFile()) {
            whole = found(finding, QStringLiteral("文件不存在：%1").arg(path));
        } else if (!db.open()) {
            whole = found(finding, db.lastError().text());
        } else {
            const CheckConnection watched(db, cancel);
            if (begins)
                begins();
            whole = checkSnapshot(db, finding, cancel);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return whole;
}

bool CheckDatabaseHeader(const QString& path, QString* finding)
{
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    if (!info.isFile())
        return found(finding, QStringLiteral("不是普通文件"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const qint64 size = file.size();
    if (size == 0)
        return true; // SQLite takes an empty file for an empty database
    const QByteArray header = file.read(HeaderSize);
    if (header.size() < HeaderSize || !header.startsWith(Magic))
        return found(finding, QStringLiteral("文件不是本程序的数据库，也不是完好的数据库文件（文件头不对）"));
    const quint32 pageSize = pageSizeOf(header);
    if (pageSize == 0)
        return found(finding, QStringLiteral("文件头中的页大小无效"));
    // The page count is only kept by writers that also keep the two counters equal.
    if (bigEndian32(header, ChangeCounterOffset) != bigEndian32(header, ValidForOffset))
        return true;
    const qint64 expected = qint64(bigEndian32(header, PageCountOffset)) * pageSize;
    if (size < expected)
        return found(finding,
                     QStringLiteral("文件被截短了：应有 %1 字节，只有 %2 字节").arg(expected).arg(size));
    return true;
}

} // namespace vantrel
