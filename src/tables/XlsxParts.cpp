/*
 * Reads the workbook-wide parts a sheet's cells depend on. The relations map ids to archive paths,
 * and workbook.xml then lists each sheet with the path of its id and the date system. Shared
 * strings are read with XmlScanner, one <si> at a time through ReadXlsxStringItem, which
 * ReadXlsxCell also uses for inline strings. Styles become one flag per cellXfs entry telling
 * whether its number format shows a date, with custom formats judged by IsDateFormatCode. Each
 * reader builds its result locally and stores it only on success; a failure gives a message naming
 * the broken part, and limits on sheets, strings and styles refuse outsized files.
 */
#include "tables/XlsxParts.h"

#include "tables/XlsxReader.h"
#include "tables/XmlScanner.h"

#include <QXmlStreamReader>

namespace vantrel
{

namespace
{

constexpr int MaxSharedStrings = 4000000;
constexpr int MaxStyles = 65536;
constexpr int MaxSheets = 1000;
// The first custom number format; lower ids are built in.
constexpr int FirstCustomFormat = 164;

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// The built-in formats that show dates (ids 14 to 22, and those of the Chinese and other East
// Asian versions).
bool isBuiltInDateFormat(int id)
{
    // Ids 14 to 22, 27 to 36, 45 to 47 and 50 to 58 count as dates.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// A relation's target as a path inside the archive: relative to xl/, or absolute from the root.
QString partPath(const QString& target)
{
    // "/xl/worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and "worksheets/sheet1.xml"
    // becomes "xl/worksheets/sheet1.xml". Only "/./" is collapsed; "../" is left as it stands.
    if (target.startsWith(u'/'))
        return target.mid(1);
    QString path = QStringLiteral("xl/") + target;
    path.replace(QStringLiteral("/./"), QStringLiteral("/"));
    return path;
}

bool isTrue(QStringView value)
{
    return value == u"1" || value == u"true";
}

} // namespace

QString XlsxBrokenPartText(const QString& part)
{
    return QStringLiteral("文件已损坏，其中的 %1 无法读取。").arg(part);
}

bool ReadXlsxWorkbook(const QByteArray& workbook, const QByteArray& relations, XlsxWorkbook* result,
                      QString* error)
{
    QHash<QString, QString> targets;
    XlsxWorkbook read;
    // The default styles path is used when no relation names a styles part.
    read.stylesPart = QStringLiteral("xl/styles.xml");
    QXmlStreamReader rels(relations);
    while (!rels.atEnd()) {
        if (rels.readNext() != QXmlStreamReader::StartElement || rels.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = rels.attributes();
        const QString target = partPath(attributes.value(QLatin1String("Target")).toString());
        const QStringView type = attributes.value(QLatin1String("Type"));
        // If an Id appears twice, the later target replaces the earlier one.
        targets.insert(attributes.value(QLatin1String("Id")).toString(), target);
        if (type.endsWith(u"/sharedStrings"))
            read.sharedStringsPart = target;
        else if (type.endsWith(u"/styles"))
            read.stylesPart = target;
    }
    // Empty relations (the part is missing) raise no error here, but then no sheet id resolves
    // below.
    if (rels.hasError() && !relations.isEmpty())
        return fail(error, XlsxBrokenPartText(QStringLiteral("xl/_rels/workbook.xml.rels")));

    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"workbookPr") {
            read.date1904 = isTrue(attributes.value(QLatin1String("date1904")));
        } else if (xml.name() == u"sheet") {
            QString id;
            // The attribute is matched by its local name, so the r:id of a sheet is found whatever
            // its prefix.
            for (const QXmlStreamAttribute& attribute : attributes)
                if (attribute.name() == u"id")
                    id = attribute.value().toString();
            const QString part = targets.value(id);
            // One sheet whose id has no relation fails the whole workbook.
            if (part.isEmpty())
                return fail(error, XlsxBrokenPartText(QStringLiteral("xl/workbook.xml")));
            read.sheets.append(XlsxSheet{attributes.value(QLatin1String("name")).toString(), part});
            // The check follows the append, so the 1001st sheet fails.
            if (read.sheets.size() > MaxSheets)
                return fail(error, XlsxBrokenPartText(QStringLiteral("xl/workbook.xml")));
        }
    }
    if (xml.hasError() || read.sheets.isEmpty())
        return fail(error, XlsxBrokenPartText(QStringLiteral("xl/workbook.xml")));
    *result = read;
    return true;
}

bool ReadXlsxStringItem(XmlScanner& xml, QByteArray* text)
{
    // The element the scanner stands on counts as depth 1; its own end brings depth to 0 and ends
    // the loop.
    int depth = 1;
    bool inPhonetic = false;
    while (depth > 0) {
        switch (xml.next()) {
        case XmlScanner::Token::StartElement:
            ++depth;
            if (xml.isNamed("rPh")) {
                inPhonetic = true;
            } else if (xml.isNamed("t") && !inPhonetic) {
                if (!xml.readElementText(text))
                    return false;
                // readElementText consumes the end of <t>, so that end never reaches the
                // EndElement case.
                --depth; // reading the text ended the element
            }
            break;
        case XmlScanner::Token::EndElement:
            --depth;
            if (xml.isNamed("rPh"))
                inPhonetic = false;
            break;
        case XmlScanner::Token::Text:
            break;
        // A finished or failed scan, or any other kind of token, fails the item.
        default:
            return false;
        }
    }
    return true;
}

bool ReadXlsxSharedStrings(const QByteArray& data, QStringList* strings, QString* error)
{
    QStringList read;
    // A missing part reads as an empty list.
    if (data.isEmpty()) {
        strings->clear();
        return true;
    }
    XmlScanner xml(data);
    QByteArray text;
    for (XmlScanner::Token token = xml.next(); token != XmlScanner::Token::Finished && !xml.failed();
         token = xml.next()) {
        if (token != XmlScanner::Token::StartElement || !xml.isNamed("si"))
            continue;
        // The limit is checked before each item, so the 4,000,001st <si> fails.
        if (read.size() >= MaxSharedStrings)
            return fail(error, QStringLiteral("文件中的文字过多，不像正常的表格文件。"));
        text.clear();
        if (!ReadXlsxStringItem(xml, &text))
            break;
        read.append(QString::fromUtf8(text));
    }
    if (xml.failed())
        return fail(error, XlsxBrokenPartText(QStringLiteral("xl/sharedStrings.xml")));
    *strings = read;
    return true;
}

bool ReadXlsxDateStyles(const QByteArray& data, QVector<bool>* dateStyles, QString* error)
{
    QHash<int, bool> customDates;
    QVector<bool> styles;
    if (data.isEmpty()) {
        dateStyles->clear();
        return true;
    }
    QXmlStreamReader xml(data);
    bool inCellStyles = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // An <xf> outside cellXfs, as in cellStyleXfs, is not counted, so an index here matches a
        // cell's s attribute.
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
            inCellStyles = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"numFmt") {
            const int id = attributes.value(QLatin1String("numFmtId")).toInt();
            // Custom formats past MaxStyles are not stored, so styles using them count as not
            // dates.
            if (id >= FirstCustomFormat && customDates.size() < MaxStyles)
                customDates.insert(
                    id, IsDateFormatCode(attributes.value(QLatin1String("formatCode")).toString()));
        } else if (xml.name() == u"cellXfs") {
            inCellStyles = true;
        } else if (inCellStyles && xml.name() == u"xf") {
            if (styles.size() >= MaxStyles)
                return fail(error, XlsxBrokenPartText(QStringLiteral("xl/styles.xml")));
            const int id = attributes.value(QLatin1String("numFmtId")).toInt();
            // A custom id that no numFmt declares gives false. An unreadable id reads as 0, a
            // format that is not a date.
            styles.append(id >= FirstCustomFormat ? customDates.value(id) : isBuiltInDateFormat(id));
        }
    }
    if (xml.hasError())
        return fail(error, XlsxBrokenPartText(QStringLiteral("xl/styles.xml")));
    *dateStyles = styles;
    return true;
}

bool IsDateFormatCode(const QString& code)
{
    // Only the first section (positive numbers) decides; quoted texts, escaped characters and
    // bracketed colours or locales show no part of the value.
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // A quoted run goes on to the next double quote, so "\"day\"" adds no date.
        if (quoted) {
            quoted = c != u'"';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            // A bracketed part such as [Red] or [$-804] is skipped whole; with no closing bracket
            // the code is not a date.
            const qsizetype end = code.indexOf(u']', i);
            if (end < 0)
                return false;
            i = end;
        } else if (c == u';') {
            return false;
        } else {
            // "yyyy-mm-dd" is a date at its first y; "h:mm" and "0.00" are not.
            const QChar lower = c.toLower();
            // m alone could be minutes (h:mm, mm:ss): a year or a day makes the code a date.
            if (lower == u'y' || lower == u'd')
                return true;
        }
    }
    return false;
}

} // namespace vantrel
