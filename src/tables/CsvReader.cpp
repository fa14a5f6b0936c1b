/*
 * Turns CSV bytes into a table in two steps. DecodeCsvText picks the encoding from a byte order
 * mark (UTF-8, or UTF-16 in either byte order); with no mark it tries strict UTF-8, then GB18030,
 * and refuses any text holding a NUL. splitRecords takes the separator from the first record
 * through separatorOf, then walks the text character by character, building cells and rows and
 * tracking the line each record starts on. ReadCsvTable runs both steps and writes `table` only
 * when both succeed.
 */
#include "tables/CsvReader.h"

#include "tables/XlsxReader.h"

#include <QStringDecoder>

namespace vantrel
{

namespace
{

const QByteArray Utf8Mark("\xEF\xBB\xBF", 3);
const QByteArray Utf16LeMark("\xFF\xFE", 2);
const QByteArray Utf16BeMark("\xFE\xFF", 2);

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Whether every surrogate of `text` is one half of a pair (Qt's UTF-16 decoder lets a lone half through).
bool pairsSurrogates(const QString& text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (text[i].isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return false;
    }
    return true;
}

// `bytes` decoded strictly; false when they are not valid in `encoding`.
bool decodeStrictly(QStringDecoder decoder, const QByteArray& bytes, QString* text)
{
    if (!decoder.isValid())
        return false;
    QString decoded = decoder.decode(bytes);
    // hasError catches byte sequences that are invalid in the encoding; pairsSurrogates catches
    // lone halves that slip through.
    if (decoder.hasError() || !pairsSurrogates(decoded))
        return false;
    *text = decoded;
    return true;
}

// A tab when the first record has tabs and no commas outside its quoted fields, else a comma.
QChar separatorOf(const QString& text)
{
    bool quoted = false;
    bool tab = false;
    for (const QChar c : text) {
        // Each quote toggles `quoted`, so commas, tabs and line breaks inside quotes are ignored.
        // For example, "a\tb,c" returns a comma at its first comma, while "a\tb" ends with a tab.
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u',')
            return u',';
        else if (c == u'\t')
            tab = true;
        else if (c == u'\n' || c == u'\r')
            break;
    }
    return tab ? u'\t' : u',';
}

QString tooManyRowsText()
{
    return QStringLiteral("文件超过 %1 行，不像要导入的名单，已停止读取。请只保留需要导入的行。")
        .arg(MaxTableRows);
}

// Splits the text into records. A quoted field runs to its closing quote across line breaks; ""
// inside it is one quote.
bool splitRecords(const QString& text, Table* table, QString* error)
{
    const QChar separator = separatorOf(text);
    Table read;
    TableRow row{1, {}};
    QString field;
    int line = 1;
    bool quoted = false;
    bool wasQuoted = false;
    int quoteLine = 0;
    const auto endField = [&] {
        // A quoted field is kept as it stands, spaces included; an unquoted field is trimmed.
        row.cells.append(TableCell{wasQuoted ? field : field.trimmed(), false, 0, {}});
        field.clear();
        wasQuoted = false;
    };
    const auto endRecord = [&]() -> bool {
        endField();
        // A row of blanks is dropped, but `line` still advances. The limit is checked before
        // appending, so exactly MaxTableRows rows are accepted.
        if (!row.isEmpty()) {
            if (read.rows.size() >= MaxTableRows)
                return fail(error, tooManyRowsText());
            read.rows.append(row);
        }
        // `line` has already been moved past the break, so the next row records the line it starts
        // on.
        row = TableRow{line, {}};
        return true;
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < size && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                // A CRLF inside quotes is counted once, at its LF; a lone CR or LF is counted as
                // one line.
                if (c == u'\n' || (c == u'\r' && (i + 1 >= size || text[i + 1] != u'\n')))
                    ++line;
                field += c;
            }
        } else if (c == u'"' && field.trimmed().isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
            quoteLine = line;
            field.clear();
        } else if (c == separator) {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            // A CRLF is taken as a single break.
            if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            ++line;
            if (!endRecord())
                return false;
        } else {
            field += c;
        }
    }
    if (quoted)
        return fail(error, QStringLiteral("第 %1 行的引号没有结束，文件不完整。").arg(quoteLine));
    // This keeps a last record that has no line break after it. `wasQuoted` also keeps a final ""
    // field that is otherwise empty.
    if (!field.isEmpty() || !row.cells.isEmpty() || wasQuoted)
        if (!endRecord())
            return false;
    *table = read;
    return true;
}

} // namespace

bool DecodeCsvText(const QByteArray& bytes, QString* text, CsvEncoding* encoding, QString* error)
{
    QString decoded;
    CsvEncoding found = CsvEncoding::Utf8;
    bool ok = false;
    // A byte order mark decides the encoding; only unmarked bytes fall back to GB18030.
    if (bytes.startsWith(Utf8Mark)) {
        ok = decodeStrictly(QStringDecoder(QStringDecoder::Utf8), bytes.mid(Utf8Mark.size()), &decoded);
    } else if (bytes.startsWith(Utf16LeMark) || bytes.startsWith(Utf16BeMark)) {
        found = CsvEncoding::Utf16;
        const auto order = bytes.startsWith(Utf16LeMark) ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE;
        // An odd byte count cannot be UTF-16 and fails.
        ok = bytes.size() % 2 == 0 && decodeStrictly(QStringDecoder(order), bytes.mid(2), &decoded);
    } else {
        ok = decodeStrictly(QStringDecoder(QStringDecoder::Utf8), bytes, &decoded);
        if (!ok) {
            found = CsvEncoding::Gb18030;
            ok = decodeStrictly(QStringDecoder("GB18030"), bytes, &decoded);
        }
    }
    // A NUL is in no text: UTF-16 without its byte order mark, or no text at all.
    if (!ok || decoded.contains(QChar(0)))
        return fail(
            error, QStringLiteral("无法识别文件的文字编码。请在表格软件中另存为“CSV UTF-8”或 XLSX 再导入。"));
    *text = decoded;
    // `encoding` may be null; ReadCsvTable passes null.
    if (encoding)
        *encoding = found;
    return true;
}

bool ReadCsvTable(const QByteArray& bytes, Table* table, QString* error)
{
    QString text;
    if (!DecodeCsvText(bytes, &text, nullptr, error))
        return false;
    return splitRecords(text, table, error);
}

} // namespace vantrel
