#pragma once

#include <QWidget>

class QListWidget;
class QPushButton;

namespace vantrel
{

class MainWindow;

// Adds, renames, removes and reorders the employees. Every change is stored at once and both
// the main window's employee list and this window's list are refilled from the database.
class RosterWindow : public QWidget
{
    Q_OBJECT
public:
    explicit RosterWindow(MainWindow& mainWindow);

    QListWidget* nameList() const { return m_list; }

    void FillRosterEditorList();
    // Enables the edit and move buttons for the selected name: up not for the first, down not
    // for the last; all four disabled without a selection.
    void UpdateRosterButtons();
    // Stores the names of this window's list in its order and refills both lists. When the
    // roster cannot be stored the user is told and this list keeps the edit.
    bool SaveRosterFromEditor();

    void AddName();
    // Renames the selected name; its records move with it (asking first when the new name
    // already has records of its own).
    void RenameName();
    void RemoveName();
    void MoveName(int step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* makeButton(const QString& objectName, const QString& caption, int y);
    int selectedRow() const;
    bool storeAndRefill(const QString& rosterText);
    QString rosterTextOfList() const;
    bool listHolds(const QString& name) const;
    // Whether the records of `from` may join those `to` already has: asks when `to` has some.
    bool confirmMerge(const QString& from, const QString& to);
    // Stores the list with `from` renamed to `to` and moves its records along, in one step.
    bool storeRenamed(const QString& from, const QString& to);

    MainWindow& m_mainWindow;
    QListWidget* m_list = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_renameButton = nullptr;
    QPushButton* m_upButton = nullptr;
    QPushButton* m_downButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

// Shows the roster editor: brings the open one to the front, or opens a new one.
RosterWindow* OpenRosterEditor(MainWindow& window);

// Wires the main window's "编辑名单" button.
void AttachRosterEditor(MainWindow& window);

} // namespace vantrel
