#pragma once

// A whole program in temporary folders with every platform service replaced by a double:
// tests start it, drive its windows and start it again on the same files.

#include "app/MainWindow.h"
#include "support/Doubles.h"

#include <QTemporaryDir>
#include <memory>

namespace vantrel::test
{

class TestApp
{
public:
    TestApp();
    ~TestApp();

    // Starts the program (main window created, start-up run, background tasks run, window shown).
    // Returns false with `error` set when start-up refused the database.
    bool start(QString* error = nullptr);
    // Closes the main window, as the user would, and starts a new run on the same folders.
    bool restart(QString* error = nullptr);
    void stop();

    MainWindow& window() { return *m_window; }
    StartupPaths paths() const { return m_paths; }
    void setPaths(const StartupPaths& paths) { m_paths = paths; }
    QString root() const { return m_root.path(); }
    // The database file the run uses, and the data folder (ending in "/"), kept after the run ends.
    QString databasePath() const { return m_places.databasePath; }
    QString dataFolder() const { return m_places.dataFolder; }

    // Finds a widget of the main window (or of any top-level window) by its design name.
    template <class T = QWidget> T* find(const QString& objectName) const
    {
        return m_window ? m_window->findChild<T*>(objectName) : nullptr;
    }

    // Runs a query on a separate connection to the database file and returns the first
    // column of every row as text.
    QStringList query(const QString& sql, const QVariantList& values = {}) const;
    // Runs a statement on a separate connection (to set up stored data behind the program's back).
    void exec(const QString& sql, const QVariantList& values = {}) const;

    FakeMessageBox messageBox;
    FakeInputBox inputBox;
    FakeFileDialog fileDialog;
    FakeColourDialog colourDialog;
    FakePrintPreview printPreview;
    FakeShell shell;
    FakeClock clock;
    FakeScreens screens;
    FakeFiles files;
    ManualTasks tasks;
    FakeSecretStore secrets;

private:
    QTemporaryDir m_root;
    StartupPaths m_paths;
    std::unique_ptr<MainWindow> m_window;
    DataPlaces m_places;
    std::vector<std::shared_ptr<void>> m_replacements;
};

} // namespace vantrel::test
