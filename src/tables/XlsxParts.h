#pragma once

// The parts of an XLSX workbook a sheet's cells are read with: the sheets and where they lie, the
// shared strings and which cell styles show dates. Each is read from its part's XML (the shared
// strings, which can be many, with tables/XmlScanner). Widget-free.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vantrel
{

class XmlScanner;

struct XlsxSheet {
    QString name;
    QString part; // the path of its XML inside the archive, as "xl/worksheets/sheet1.xml"
};

struct XlsxWorkbook {
    QVector<XlsxSheet> sheets;
    bool date1904 = false;
    QString sharedStringsPart; // empty when the workbook names none
    QString stylesPart;
};

// The workbook part (xl/workbook.xml) with its relations (xl/_rels/workbook.xml.rels).
bool ReadXlsxWorkbook(const QByteArray& workbook, const QByteArray& relations, XlsxWorkbook* result,
                      QString* error);

// The shared strings, in order; a string's phonetic guide (rPh) is not part of its text.
bool ReadXlsxSharedStrings(const QByteArray& xml, QStringList* strings, QString* error);

// For each cell style (the index a cell's s attribute gives), whether it shows a date.
bool ReadXlsxDateStyles(const QByteArray& xml, QVector<bool>* dateStyles, QString* error);

// The text of the string element (<si> or <is>) the scanner stands on, in UTF-8, appended to
// `text`: its <t> elements, runs included, without phonetic guides. Leaves the scanner on the
// element's end; false when the XML breaks off or fails.
bool ReadXlsxStringItem(XmlScanner& xml, QByteArray* text);

// A message for XML that cannot be read in `part`.
QString XlsxBrokenPartText(const QString& part);

} // namespace vantrel
