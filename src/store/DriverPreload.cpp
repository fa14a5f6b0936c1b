#include "store/DriverPreload.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QThread>

namespace vantrel
{

namespace
{

const QString PreloadConnection = QStringLiteral("vantrel-driver-preload");

// Makes a driver through Qt's plugin loader, which keeps the plugin's library loaded for the rest
// of the run, and lets the connection go again.
bool loadDriver(const QString& driverName)
{
    bool valid = false;
    {
        const QSqlDatabase db = QSqlDatabase::addDatabase(driverName, PreloadConnection);
        valid = db.isValid();
    }
    QSqlDatabase::removeDatabase(PreloadConnection);
    return valid;
}

} // namespace

DriverPreload::DriverPreload(const QString& driverName)
    : m_thread(QThread::create([this, driverName] { m_loaded = loadDriver(driverName); }))
{
    m_thread->start();
}

DriverPreload::~DriverPreload()
{
    finish();
}

bool DriverPreload::finish()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    return m_loaded;
}

} // namespace vantrel
