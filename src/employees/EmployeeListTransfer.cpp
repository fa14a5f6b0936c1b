/*
 * Moves the employee list to and from files through file dialogs. The export picks CSV or XLSX
 * from the chosen name and writes it with WriteEmployeeList. The import reads the chosen file into
 * a Table and takes its header texts. It then opens an EmployeeImportDialog, with columns recalled
 * from ColumnMemory under the file's header kind, else guessed. On acceptance, the dialog's
 * columns are remembered for the next file with that header.
 */
#include "employees/EmployeeListTransfer.h"

#include "employees/EmployeeImportDialog.h"
#include "employees/EmployeeListFile.h"
#include "local/ColumnMemory.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/OpenFileDialog.h"
#include "tables/TableFile.h"

namespace vantrel
{
namespace
{

const QString ListFileFilter = QStringLiteral("Excel 工作簿(*.xlsx);;CSV 文件(*.csv)");
const QString ImportFilter = QStringLiteral("员工名单(*.xlsx *.csv);;所有文件(*)");
// The kind of import the columns are remembered under.
const QString ImportKind = QStringLiteral("employees");

// The columns last chosen for files with `headers`, else those guessed from them.
EmployeeColumns startingColumns(const ColumnMemory& memory, const QStringList& headers)
{
    EmployeeColumns columns;
    const QString remembered = memory.recall(EmployeeFileKind(headers));
    // Falls back to guessing when nothing is remembered, when the text does not parse, or when the
    // parsed columns are not usable.
    if (remembered.isEmpty() || !EmployeeColumns::fromText(remembered, &columns) || !columns.isUsable())
        return GuessEmployeeColumns(headers);
    return columns;
}

} // namespace

bool ExportEmployeeList(QWidget* parent, const Employees& employees)
{
    platform::SaveFileRequest request;
    request.title = QStringLiteral("导出员工名单");
    request.proposedName = QStringLiteral("员工名单.xlsx");
    request.filter = ListFileFilter;
    request.defaultSuffix = QStringLiteral("xlsx");
    const QString path = platform::FileDialog::instance().saveFileName(parent, request);
    // An empty path means the dialog was cancelled; nothing is written and nothing is shown.
    if (path.isEmpty())
        return false;
    QString error;
    if (!WriteEmployeeList(path, EmployeeListFormatOf(path), employees, &error)) {
        platform::showNotice(parent, QStringLiteral("员工名单没有导出：") + error);
        return false;
    }
    platform::showNotice(parent, QStringLiteral("已导出 %1 名员工到 %2").arg(employees.size()).arg(path));
    return true;
}

EmployeeImportDialog* OpenEmployeeImport(QWidget* parent, const Employees& existing, const QDate& today,
                                         LocalSettings& settings)
{
    const QString path = platform::OpenFileDialog::instance().openFileName(
        parent, QStringLiteral("导入员工名单"), ImportFilter);
    if (path.isEmpty())
        return nullptr;
    Table table;
    QString error;
    // An empty second argument is passed to ReadTableFile.
    if (!ReadTableFile(path, {}, &table, &error)) {
        platform::showNotice(parent, QStringLiteral("无法导入员工名单：") + error);
        return nullptr;
    }
    const QStringList headers = EmployeeHeaderTexts(table);
    const ColumnMemory memory(settings, ImportKind);
    // The columns are chosen before the dialog exists, so the preview opens with them already
    // applied.
    auto* dialog = new EmployeeImportDialog(table, existing, today, startingColumns(memory, headers), parent);
    // The dialog deletes itself when closed, so the returned pointer is valid only until then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Remembering is a convenience: when the settings cannot be written the next file is guessed.
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, &settings, headers] {
        QString error;
        ColumnMemory(settings, ImportKind)
            .remember(EmployeeFileKind(headers), dialog->columns().toText(), &error);
    });
    // open() shows the dialog window-modal and returns at once, so the answer arrives later
    // through accepted.
    dialog->open();
    return dialog;
}

} // namespace vantrel
