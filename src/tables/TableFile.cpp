#include "tables/TableFile.h"

#include "platform/SafeFiles.h"
#include "tables/CsvReader.h"
#include "tables/XlsxReader.h"

#include <QFileInfo>

namespace vantrel
{

namespace
{

// Whether the file is to be read as a workbook: by its content (a zip archive or a compound file),
// or by its name when the content is neither and so cannot be one.
bool isWorkbook(const QString& path, const QByteArray& bytes)
{
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("\xD0\xCF\x11\xE0"))
        return true;
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"xlsx" || suffix == u"xlsm" || suffix == u"xls";
}

} // namespace

bool ReadTableFile(const QString& path, const QString& sheet, Table* table, QString* error)
{
    QByteArray bytes;
    if (!platform::ReadRegularFile(path, MaxTableFileBytes, &bytes, error))
        return false;
    if (isWorkbook(path, bytes))
        return ReadXlsxTable(bytes, sheet, table, error);
    return ReadCsvTable(bytes, table, error);
}

bool ListTableSheets(const QString& path, QStringList* sheets, QString* error)
{
    QByteArray bytes;
    if (!platform::ReadRegularFile(path, MaxTableFileBytes, &bytes, error))
        return false;
    if (!isWorkbook(path, bytes)) {
        sheets->clear();
        return true;
    }
    return ReadXlsxSheetNames(bytes, sheets, error);
}

} // namespace vantrel
