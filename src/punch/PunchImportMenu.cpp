/*
 * Adds the punch import to the file menu and runs its first steps. StartPunchImport asks for a
 * file and reads its bytes. A plain table goes to the column mapping dialog; any other form is
 * read whole and goes straight to the preview. Once the mapping dialog is accepted, it remembers
 * the chosen mapping under the table's header texts and opens the preview. The preview's applied
 * signal pushes a PunchImportEdit onto the window's undo stack. Both dialogs delete themselves on
 * close and are returned to the caller.
 */
#include "punch/PunchImportMenu.h"

#include "app/MainWindow.h"
#include "app/MenuActions.h"
#include "local/ColumnMemory.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "platform/MessageBox.h"
#include "platform/OpenFileDialog.h"
#include "punch/PunchCollector.h"
#include "punch/PunchColumnsDialog.h"
#include "punch/PunchImportEdit.h"
#include "punch/PunchImportWindow.h"
#include "punch/PunchPreviewText.h"

#include <QAction>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QMenu>
#include <QUndoStack>

namespace vantrel
{
namespace
{

const QString Title = QStringLiteral("导入打卡记录");
const QString FileFilter = QStringLiteral("打卡记录(*.dat *.txt *.csv *.xls *.xlsx);;所有文件(*)");
// The kind of import the columns are remembered under.
const QString ColumnsKind = QStringLiteral("punches");
// The first lines of a table searched for a header row with a remembered mapping.
constexpr int HeaderLinesSearched = 10;
// The file menu's item the import stands before.
const QString FollowingAction = QStringLiteral("actionBackupNow");

// Nothing is stored: the reason, and the lines the reader could not take.
void showUnreadable(MainWindow& window, const QString& error, const QVector<RefusedLine>& refused = {})
{
    QString text = QStringLiteral("无法导入打卡记录，没有保存任何内容：\n") + error;
    if (!refused.isEmpty())
        text += u'\n' + RefusedLinesText(refused);
    platform::showNotice(&window, text);
}

QDialog* openPreview(MainWindow& window, const PunchFile& file, const PunchSource& source)
{
    // The book is taken at this moment; StartPunchImport has checked that one is open.
    auto* preview = new PunchImportWindow(*window.book(), file, source, &window);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(preview, &PunchImportWindow::applied, &window,
                     [&window](const QVector<DaySwap>& marked) {
                         // QUndoStack::push runs the edit's redo once as it is pushed, right after
                         // the preview has stored the plan.
                         window.undoStack()->push(new PunchImportEdit(Title, *window.book(), marked));
                     });
    preview->open();
    return preview;
}

// The mapping last chosen for a table laid out as this one, else the guess from its header.
PunchMapping startingMapping(const ColumnMemory& memory, const Table& table)
{
    // Header lines count from 1. A remembered mapping counts only if it parses and names this same
    // line as its header, so a mapping whose texts match on another line is passed over.
    for (int line = 1; line <= HeaderLinesSearched; ++line) {
        const QStringList headers = PunchHeaderTexts(table, line);
        const QString remembered = headers.isEmpty() ? QString() : memory.recall(headers);
        PunchMapping mapping;
        if (!remembered.isEmpty() && ParsePunchMapping(remembered, &mapping) && mapping.headerLine == line)
            return mapping;
    }
    PunchMapping guessed;
    // When nothing can be guessed, the mapping has no columns and takes the first row's line as
    // its header line, or 0 for an empty table.
    if (!GuessPunchColumns(table, &guessed.headerLine, &guessed.columns))
        guessed = PunchMapping{{}, table.rows.isEmpty() ? 0 : table.rows.first().line};
    return guessed;
}

QDialog* openMapping(MainWindow& window, const Table& table, const PunchSource& source)
{
    LocalSettings& settings = window.localSettings();
    auto* dialog =
        new PunchColumnsDialog(table, startingMapping(ColumnMemory(settings, ColumnsKind), table), &window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The table and source are copied into the lambda because the caller's arguments are gone by
    // the time the dialog is accepted. The error from remembering is dropped on purpose.
    QObject::connect(dialog, &QDialog::accepted, &window, [&window, &settings, dialog, table, source] {
        const PunchMapping mapping = dialog->mapping();
        // Remembering is a convenience: when the settings cannot be written the next file is guessed.
        QString error;
        const QStringList headers = PunchHeaderTexts(table, mapping.headerLine);
        // A header line that yields no texts gives nothing to find the mapping by next time, so
        // nothing is remembered.
        if (!headers.isEmpty())
            ColumnMemory(settings, ColumnsKind).remember(headers, PunchMappingText(mapping), &error);
        openPreview(window, dialog->punches(), source);
    });
    dialog->open();
    return dialog;
}

} // namespace

void AttachPunchImport(MainWindow& window)
{
    QAction* action = AddMenuAction(window, QStringLiteral("menuFile"), QStringLiteral("actionImportPunches"),
                                    QStringLiteral("导入打卡记录…"));
    QMenu* file = window.menu(QStringLiteral("menuFile"));
    // The action is moved before the backup item only when both the menu and that item exist;
    // otherwise it stays where AddMenuAction put it.
    if (QAction* following = window.findChild<QAction*>(FollowingAction); file && following) {
        file->removeAction(action);
        file->insertAction(following, action);
    }
    EnableAfterLogin(window, action);
    QObject::connect(action, &QAction::triggered, &window, [&window] { StartPunchImport(window); });
}

QDialog* StartPunchImport(MainWindow& window)
{
    // Returns null without asking for a file when the session does not allow the import or no book
    // is open.
    if (!window.session().allows(Action::PunchImport) || !window.book())
        return nullptr;
    const QString path = platform::OpenFileDialog::instance().openFileName(&window, Title, FileFilter);
    if (path.isEmpty())
        return nullptr;
    QByteArray bytes;
    QString error;
    if (!ReadPunchFileBytes(path, &bytes, &error)) {
        showUnreadable(window, error);
        return nullptr;
    }
    Table table;
    // A file read as a plain table is named by its file name and the SHA-256 of its bytes, and its
    // columns are mapped first.
    if (ReadPlainPunchTable(path, bytes, &table)) {
        const PunchSource source{QFileInfo(path).fileName(),
                                 QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)};
        return openMapping(window, table, source);
    }
    PunchFile punches;
    PunchSource source;
    // A read failure's own message wins; failing that, the file's error is shown with its refused
    // lines.
    if (!ReadAnyPunchFile(path, &punches, &source, &error) || !punches.ok()) {
        showUnreadable(window, error.isEmpty() ? punches.error : error, punches.refused);
        return nullptr;
    }
    return openPreview(window, punches, source);
}

} // namespace vantrel
