/*
 * Puts undo and redo items on the file menu and drives the main window's QUndoStack of SheetEdit
 * steps. PushDaysChange records a change already written. step() replays a change through the book
 * and, when the write fails, moves the stack back so the history matches what is stored. The
 * items' enabled state and captions follow the stack's signals, and a reload of the book clears
 * the whole history.
 */
#include "app/UndoActions.h"

#include "app/MainWindow.h"
#include "app/MenuActions.h"
#include "model/AttendanceBook.h"
#include "platform/MessageBox.h"
#include "sheet/SheetEdit.h"

#include <QAction>
#include <QMenu>
#include <QUndoStack>

namespace vantrel
{
namespace
{

const QString UndoText = QStringLiteral("撤销");
const QString RedoText = QStringLiteral("重做");
// The file menu's item the history's items stand before.
const QString FollowingAction = QStringLiteral("actionBackupNow");

QAction* addAction(MainWindow& window, const QString& name, const QString& text, const QKeySequence& keys)
{
    QAction* action = AddMenuAction(window, QStringLiteral("menuFile"), name, text, keys);
    QMenu* file = window.menu(QStringLiteral("menuFile"));
    // AddMenuAction appends the item; it is then moved before the backup item, and it stays
    // appended when either the menu or that item is missing.
    if (QAction* following = window.findChild<QAction*>(FollowingAction); file && following) {
        file->removeAction(action);
        file->insertAction(following, action);
    }
    return action;
}

// Undoes (`back`) or redoes the step next to the stack's index; a step not stored is put back.
bool step(MainWindow& window, bool back)
{
    QUndoStack* stack = window.undoStack();
    if (back ? !stack->canUndo() : !stack->canRedo())
        return false;
    // index() - 1 is the step an undo reverses, and index() is the one a redo replays. Example:
    // with three steps and index 3, undo takes command 2, and redo at index 2 takes command 2 too.
    auto* edit = static_cast<SheetEdit*>(
        const_cast<QUndoCommand*>(stack->command(back ? stack->index() - 1 : stack->index())));
    back ? stack->undo() : stack->redo();
    if (edit->stored()) {
        if (const QString notice = edit->notice(); !notice.isEmpty())
            platform::showNotice(&window, notice);
        return true;
    }
    // The write failed, so the opposite stack move puts the index back to where it was;
    // skipNextWrite is called on the same edit just before that move runs it.
    edit->skipNextWrite();
    back ? stack->redo() : stack->undo();
    platform::showNotice(
        &window,
        QStringLiteral("%1没有完成，考勤记录未作改动：\n%2").arg(back ? UndoText : RedoText, edit->error()));
    return false;
}

} // namespace

void AttachUndoActions(MainWindow& window)
{
    QUndoStack* stack = window.undoStack();
    QAction* undo =
        addAction(window, QStringLiteral("actionUndo"), UndoText, QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo =
        addAction(window, QStringLiteral("actionRedo"), RedoText, QKeySequence(Qt::CTRL | Qt::Key_Y));
    EnableAfterLogin(window, undo);
    EnableAfterLogin(window, redo);
    // An empty history has nothing to offer: the items wait for a step as well as for the login.
    const auto follow = [&window, stack, undo, redo] {
        FitActionToBook(window, undo, stack->canUndo());
        FitActionToBook(window, redo, stack->canRedo());
        undo->setText(stack->canUndo() ? UndoText + stack->undoText() : UndoText);
        redo->setText(stack->canRedo() ? RedoText + stack->redoText() : RedoText);
    };
    QObject::connect(stack, &QUndoStack::indexChanged, undo, follow);
    QObject::connect(stack, &QUndoStack::cleanChanged, undo, follow);
    follow();
    QObject::connect(undo, &QAction::triggered, &window, [&window] { UndoDaysChange(window); });
    QObject::connect(redo, &QAction::triggered, &window, [&window] { RedoDaysChange(window); });
    // The stored days are no longer those the history was made on.
    QObject::connect(window.book(), &AttendanceBook::reloaded, stack, [stack, follow] {
        stack->clear();
        follow();
    });
}

void PushDaysChange(MainWindow& window, const QString& text, const QVector<DayChange>& before,
                    const QVector<DayChange>& after)
{
    AttendanceBook* book = window.book();
    window.undoStack()->push(
        new SheetEdit(text, before, after, [book](const QVector<DayChange>& days, QString* why) {
            return book->setDays(days, why);
        }));
}

bool UndoDaysChange(MainWindow& window)
{
    return step(window, true);
}

bool RedoDaysChange(MainWindow& window)
{
    return step(window, false);
}

} // namespace vantrel
