/*
 * Runs the whole program in a temporary folder for tests. The constructor lays out the run, data,
 * temp and desktop folders, installs each double in place of its platform service and resets
 * global state. start() creates the main window, locates the data places, runs start-up and drains
 * queued tasks; stop() and restart() close that window. query() and exec() reach the located
 * database file through a side connection opened for each call.
 */
#include "support/TestApp.h"

#include "app/GlobalState.h"
#include "platform/Service.h"

#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace vantrel::test
{
namespace
{

// Wrapping each ScopedReplacement in shared_ptr<void> lets replacements of unrelated service types
// share one vector; make_shared records the real type, so dropping the pointer still destroys it
// as ScopedReplacement<Service>.
template <class Service> std::shared_ptr<void> replace(Service* replacement)
{
    return std::make_shared<platform::ScopedReplacement<Service>>(replacement);
}

// A connection of its own, removed when done.
template <class Work> void withDatabase(const QString& path, Work work)
{
    const QString name = QStringLiteral("test-side-connection");
    {
        // The handle lives in its own block so it is gone before removeDatabase; Qt warns when a
        // connection is removed while a QSqlDatabase still refers to it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

TestApp::TestApp()
{
    m_paths.runDirectory = m_root.filePath(QStringLiteral("run"));
    m_paths.dataHome = m_root.filePath(QStringLiteral("data"));
    m_paths.tempFolder = m_root.filePath(QStringLiteral("tmp"));
    m_paths.configFolder = m_root.filePath(QStringLiteral("config"));
    // The config folder gets a path but is not created here.
    for (const QString& folder : {m_paths.runDirectory, m_paths.dataHome, m_paths.tempFolder})
        QDir().mkpath(folder);
    shell.desktop = m_root.filePath(QStringLiteral("desktop"));
    QDir().mkpath(shell.desktop);

    m_replacements = {
        replace<platform::MessageBox>(&messageBox),
        replace<platform::InputBox>(&inputBox),
        replace<platform::FileDialog>(&fileDialog),
        replace<platform::ColourDialog>(&colourDialog),
        replace<platform::PrintPreview>(&printPreview),
        replace<platform::Shell>(&shell),
        replace<platform::Clock>(&clock),
        replace<platform::Screens>(&screens),
        replace<platform::Files>(&files),
        replace<platform::Tasks>(&tasks),
        replace<platform::SecretStore>(&secrets),
    };
    // Global state is reset once the doubles are installed, so nothing left by an earlier TestApp
    // in the same process carries over.
    ResetGlobalState();
}

TestApp::~TestApp()
{
    // The window is stopped while the doubles are still installed, so whatever it does on closing
    // reaches them; only then are the replacements dropped and global state reset.
    stop();
    m_replacements.clear();
    ResetGlobalState();
}

bool TestApp::start(QString* error)
{
    stop();
    ResetGlobalState();
    m_window = std::make_unique<MainWindow>();
    QString reason;
    DataPlaces places;
    if (!LocateData(m_paths, &places, &reason)) {
        if (error)
            *error = reason;
        m_window.reset();
        return false;
    }
    // m_places is assigned only once LocateData succeeds, so a refused location leaves
    // databasePath() at the previous run's file.
    m_places = places;
    if (!m_window->startUp(places, &reason)) {
        if (error)
            *error = reason;
        m_window.reset();
        return false;
    }
    m_window->show();
    // Tasks queued during start-up run now, then pending events are processed before the test
    // continues.
    tasks.runPending();
    QApplication::processEvents();
    return true;
}

bool TestApp::restart(QString* error)
{
    if (m_window)
        m_window->close();
    return start(error);
}

void TestApp::stop()
{
    if (!m_window)
        return;
    m_window->close();
    m_window.reset();
    // Tasks queued while the window closed run after it is destroyed.
    tasks.runPending();
}

QStringList TestApp::query(const QString& sql, const QVariantList& values) const
{
    QStringList rows;
    withDatabase(databasePath(), [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
        for (const QVariant& v : values)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        while (q.next())
            rows.append(q.value(0).isNull() ? QStringLiteral("<NULL>") : q.value(0).toString());
    });
    return rows;
}

void TestApp::exec(const QString& sql, const QVariantList& values) const
{
    withDatabase(databasePath(), [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
        for (const QVariant& v : values)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    });
}

} // namespace vantrel::test
