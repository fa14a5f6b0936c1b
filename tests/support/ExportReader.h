#pragma once

// Reads exported files back with an independent reader (Python's csv module and openpyxl) and
// hands back what it saw as JSON.

#include <QJsonDocument>
#include <QString>

namespace vantrel::test
{

// Runs `script` with python3 and the given arguments; the script prints one JSON document.
// A null document when python3 fails (`error` says why).
QJsonDocument RunPythonReader(const QString& script, const QStringList& arguments, QString* error);

// The rows of a CSV file as a JSON array of arrays of texts (the byte-order mark removed, and
// "bom" and "crlf" telling whether the file had them): {"bom":..,"crlf":..,"rows":[[..],..]}.
QJsonDocument ReadCsvBack(const QString& path, QString* error);

// How pdftotext orders a page's text: laid out as on the page (tables), or in the order it was
// drawn (pages whose lines pdftotext's layout would mix up).
enum class PdfTextOrder { Layout, Drawn };

// The text of each page of a PDF file (poppler's pdftotext), or nothing when it cannot be read.
QStringList ReadPdfPages(const QString& path, PdfTextOrder order = PdfTextOrder::Layout);

} // namespace vantrel::test
