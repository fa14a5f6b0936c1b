#pragma once

#include "roster/RosterStore.h"

#include <QWidget>

class QListWidget;
class QPushButton;

namespace vantrel
{

class AttendanceBook;
class MainWindow;

// Adds, renames, removes and reorders the employees. Every change is stored at once and both
// the main window's employee list and this window's list are refilled from the database.
class RosterWindow : public QWidget
{
    Q_OBJECT
public:
    // The editor of the book's roster, a window of its own over `parent`.
    RosterWindow(AttendanceBook& book, QWidget* parent);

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
    void showBookRoster();
    // Stores a change made from the roster the editor shows; a change made meanwhile elsewhere
    // is shown, and the user chooses whether this one replaces it.
    bool storeChange(RosterChange change, const QString& failureText);
    QString rosterTextOfList() const;
    bool listHolds(const QString& name) const;
    // Whether the records of `from` may join those `to` already has: asks when `to` has some.
    bool confirmMerge(const QString& from, const QString& to);
    // Stores the list with `from` renamed to `to` and moves its records along, in one step.
    bool storeRenamed(const QString& from, const QString& to);

    AttendanceBook& m_book;
    QString m_shownText; // the stored roster the list was filled from
    QListWidget* m_list = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_renameButton = nullptr;
    QPushButton* m_upButton = nullptr;
    QPushButton* m_downButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

// Shows the roster editor: brings the open one to the front, or opens a new one.
RosterWindow* OpenRosterEditor(AttendanceBook& book, QWidget* parent);

// Wires the main window's "编辑名单" button.
void AttachRosterEditor(MainWindow& window);

} // namespace vantrel
