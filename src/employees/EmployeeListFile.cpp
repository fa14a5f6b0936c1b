/*
 * Writes the employee list as CSV bytes or as an XLSX workbook, with the same column order for
 * both. The column order comes from Fields. The CSV is built in memory. The workbook is built
 * through the XlsxLibrary function table in a temporary folder and then read back. Both formats
 * reach the target path through platform::WriteFileSafely. Failures come back as false with a
 * Chinese message in the optional error.
 */
#include "employees/EmployeeListFile.h"

#include "employees/EmployeeRules.h"
#include "export/CsvExport.h"
#include "export/XlsxLibrary.h"
#include "platform/SafeFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace vantrel
{

namespace
{

const QByteArray ByteOrderMark("\xEF\xBB\xBF", 3);
const QByteArray LineEnd("\r\n");
// Fields sets the column order of the header row and of every row in both formats, so reordering
// it reorders the columns of each.
constexpr std::array Fields = {
    EmployeeField::Name,  EmployeeField::StaffNumber, EmployeeField::Department, EmployeeField::ClockNumber,
    EmployeeField::Hired, EmployeeField::StartedWork, EmployeeField::Left,       EmployeeField::Note};
const char* const DateFormat = "yyyy-mm-dd";
constexpr double TextColumnWidth = 14;
constexpr double NoteColumnWidth = 30;

// Sets `error` only when the caller passed one, so every failure path can end in a single return.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Date fields fall to the default and give an empty string; the writers test isDate before
// choosing between textOf and dateOf.
QString textOf(const Employee& e, EmployeeField field)
{
    switch (field) {
    case EmployeeField::Name:
        return e.name;
    case EmployeeField::StaffNumber:
        return e.staffNumber;
    case EmployeeField::Department:
        return e.department;
    case EmployeeField::ClockNumber:
        return e.clockNumber;
    case EmployeeField::Note:
        return e.note;
    default:
        return {};
    }
}

QDate dateOf(const Employee& e, EmployeeField field)
{
    // Gives an invalid QDate for a non-date field and for an unset date; both writers turn an
    // invalid date into an empty cell.
    return field == EmployeeField::Hired         ? e.hired
           : field == EmployeeField::StartedWork ? e.startedWork
           : field == EmployeeField::Left        ? e.left
                                                 : QDate();
}

bool isDate(EmployeeField field)
{
    return field == EmployeeField::Hired || field == EmployeeField::StartedWork ||
           field == EmployeeField::Left;
}

// The serial number a spreadsheet keeps `day` as (1900 date system).
double serialOf(const QDate& day)
{
    // Days counted from the base day: the day after it gives 1, and a day before it gives a
    // negative number.
    return double(QDate(1899, 12, 30).daysTo(day));
}

bool writeXlsx(const QString& path, const Employees& employees, QString* error)
{
    const XlsxFunctions* library = XlsxLibrary(error);
    if (!library)
        return false;
    const XlsxFunctions& x = *library;
    // The workbook is built inside this folder and only its bytes go to `path`. The folder and its
    // contents are removed when it is destroyed on return.
    QTemporaryDir folder;
    if (!folder.isValid())
        return fail(error, QStringLiteral("无法创建临时文件夹：") + folder.errorString());
    const QString built = folder.filePath(QStringLiteral("employees.xlsx"));
    const QByteArray builtName = built.toLocal8Bit();
    // builtName and scratch hold bytes the library reads by pointer, so both must live until
    // workbook_close.
    const QByteArray scratch = folder.path().toLocal8Bit();
    lxw_workbook_options options = {};
    // Constant-memory mode streams rows through temporary files in tmpdir. It needs rows written
    // in ascending order, which the loops below keep.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(scratch.constData());
    lxw_workbook* book = x.workbook_new_opt(builtName.constData(), &options);
    if (!book)
        return fail(error, QStringLiteral("无法创建工作簿"));
    lxw_format* heading = x.workbook_add_format(book);
    x.format_set_bold(heading);
    lxw_format* date = x.workbook_add_format(book);
    x.format_set_num_format(date, DateFormat);
    lxw_worksheet* sheet = x.workbook_add_worksheet(book, "员工档案");
    for (lxw_col_t column = 0; column < Fields.size(); ++column)
        x.worksheet_set_column(sheet, column, column,
                               Fields[column] == EmployeeField::Note ? NoteColumnWidth : TextColumnWidth,
                               nullptr);
    // Freezes row 0, the header, so it stays in view while scrolling.
    x.worksheet_freeze_panes(sheet, 1, 0);
    for (lxw_col_t column = 0; column < Fields.size(); ++column)
        x.worksheet_write_string(sheet, 0, column, EmployeeFieldTitle(Fields[column]).toUtf8().constData(),
                                 heading);
    lxw_row_t row = 1;
    for (const Employee& e : employees) {
        for (lxw_col_t column = 0; column < Fields.size(); ++column) {
            const EmployeeField field = Fields[column];
            // An unset date or an empty text gets no cell at all.
            if (isDate(field)) {
                if (dateOf(e, field).isValid())
                    x.worksheet_write_number(sheet, row, column, serialOf(dateOf(e, field)), date);
            } else if (!textOf(e, field).isEmpty()) {
                x.worksheet_write_string(sheet, row, column, textOf(e, field).toUtf8().constData(), nullptr);
            }
        }
        ++row;
    }
    // The file is complete only after workbook_close. Its error code is turned into the message by
    // lxw_strerror.
    const lxw_error closed = x.workbook_close(book);
    if (closed != LXW_NO_ERROR)
        return fail(error, QStringLiteral("无法写入工作簿：") + QString::fromUtf8(x.lxw_strerror(closed)));
    QFile file(built);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("无法读取生成的工作簿：") + file.errorString());
    // The built bytes are handed to WriteFileSafely, the same writer the CSV path uses.
    return platform::WriteFileSafely(path, file.readAll(), false, error);
}

} // namespace

EmployeeListFormat EmployeeListFormatOf(const QString& path)
{
    // The suffix check ignores case: "list.CSV" is CSV, while "list.txt" or a name with no suffix
    // is XLSX.
    return QFileInfo(path).suffix().compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0
               ? EmployeeListFormat::Csv
               : EmployeeListFormat::Xlsx;
}

QByteArray EmployeeListCsv(const Employees& employees)
{
    // Output is the byte order mark, then the header of field titles, then one line per employee,
    // each line ended with CR LF.
    QByteArray out = ByteOrderMark;
    const auto appendLine = [&out](const QStringList& texts) {
        for (qsizetype i = 0; i < texts.size(); ++i) {
            if (i > 0)
                out.append(',');
            out.append(CsvTextCell(texts[i]));
        }
        out.append(LineEnd);
    };
    QStringList titles;
    for (const EmployeeField field : Fields)
        titles.append(EmployeeFieldTitle(field));
    appendLine(titles);
    for (const Employee& e : employees) {
        QStringList texts;
        for (const EmployeeField field : Fields)
            texts.append(isDate(field) ? dateOf(e, field).toString(Qt::ISODate) : textOf(e, field));
        appendLine(texts);
    }
    return out;
}

bool WriteEmployeeList(const QString& path, EmployeeListFormat format, const Employees& employees,
                       QString* error)
{
    // Any format other than Csv takes the XLSX path.
    if (format == EmployeeListFormat::Csv)
        return platform::WriteFileSafely(path, EmployeeListCsv(employees), false, error);
    return writeXlsx(path, employees, error);
}

} // namespace vantrel
