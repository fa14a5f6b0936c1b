// Reading a punch file whatever its form: the form is told from the bytes, not the file's name.

#include "punch/AttlogReader.h"
#include "punch/DingTalkReader.h"
#include "punch/MappedPunches.h"
#include "punch/PunchCollector.h"
#include "punch/PunchImport.h"
#include "punch/TerminalReport.h"
#include "store/RecordSet.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace vantrel
{
namespace
{

bool isZip(const QByteArray& bytes)
{
    return bytes.startsWith("PK\x03\x04");
}

bool isOldWorkbook(const QByteArray& bytes)
{
    return bytes.startsWith("\xD0\xCF\x11\xE0");
}

// A table whose header row names who punched and when; invalid (not ok) when none does.
PunchFile guessedTable(const QByteArray& bytes)
{
    Table table;
    QString error;
    int headerLine = 0;
    PunchColumns columns;
    if (!ReadPunchTable(bytes, &table, &error))
        return RefusedPunchFile(error);
    if (!GuessPunchColumns(table, &headerLine, &columns))
        return RefusedPunchFile(QStringLiteral("表格中找不到考勤号（或工号、姓名）和打卡时间的标题行。"));
    return MappedPunches(table, columns, headerLine);
}

// The punches by the first reader that takes the file; else the first reader's reason.
PunchFile readPunches(const QByteArray& bytes)
{
    QVector<PunchFile (*)(const QByteArray&)> readers;
    if (isOldWorkbook(bytes))
        readers = {ReadTerminalReport};
    else if (isZip(bytes))
        readers = {ReadDingTalkPunches, ReadTerminalReport, guessedTable};
    else
        readers = {ReadAttlog, guessedTable};
    PunchFile first;
    for (const auto reader : std::as_const(readers)) {
        PunchFile file = reader(bytes);
        if (file.ok())
            return file;
        if (first.ok())
            first = std::move(file);
    }
    return first;
}

} // namespace

bool ReadAnyPunchFile(const QString& path, PunchFile* file, PunchSource* source, QString* error)
{
    QByteArray bytes;
    if (!ReadPunchFileBytes(path, &bytes, error))
        return false;
    PunchFile read = readPunches(bytes);
    if (!read.ok()) {
        *file = std::move(read); // the lines refused tell the user where the file went wrong
        return Fail(error, file->error);
    }
    *file = std::move(read);
    source->fileName = QFileInfo(path).fileName();
    source->sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return true;
}

} // namespace vantrel
