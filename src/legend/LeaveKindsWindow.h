#pragma once

#include "legend/LeaveKinds.h"

#include <QWidget>

class QComboBox;
class QListWidget;
class QPushButton;

namespace vantrel
{

class AttendanceBook;
class Session;

// Edits the kinds of leave (假别) of each legend category: the category list chooses whose kinds
// are listed; 添加, 改名 and 删除 store each change through the book at once (every window
// follows). A kind some day records is not removed: the user is told why. The three buttons
// follow the role of `session`'s account (usable before the login, as the legend is).
class LeaveKindsWindow : public QWidget
{
    Q_OBJECT
public:
    LeaveKindsWindow(AttendanceBook& book, const Session& session, QWidget* parent);

    QComboBox* categoryList() const { return m_categoryList; }
    QListWidget* kindList() const { return m_kindList; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* renameButton() const { return m_renameButton; }
    QPushButton* removeButton() const { return m_removeButton; }
    // The category whose kinds are listed (1..8).
    int shownCategory() const;

    // Asks for a name and adds it to the shown category.
    void addKind();
    // Asks for a new name of the chosen kind.
    void renameKind();
    // Removes the chosen kind once the user agrees.
    void removeKind();

private:
    void buildControls();
    void fillCategories();
    void fillKinds();
    // The chosen kind's place in the book's kinds; -1 when none is chosen.
    int chosenKind() const;
    // Asks for a kind's name (starting from `initial`); empty when cancelled or already taken by
    // another kind of the shown category (the user is told).
    QString askName(const QString& title, const QString& initial, int except);
    bool store(const LeaveKinds& kinds);

    AttendanceBook& m_book;
    const Session& m_session;
    QComboBox* m_categoryList = nullptr;
    QListWidget* m_kindList = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_renameButton = nullptr;
    QPushButton* m_removeButton = nullptr;
};

} // namespace vantrel
