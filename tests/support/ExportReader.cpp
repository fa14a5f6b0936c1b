/*
 * Reads exported files back with tools outside the program, so tests check the written bytes with
 * an independent parser. RunPythonReader starts a Python script and parses the one JSON document
 * it prints; ReadCsvBack is one such script, and ReadPdfPages runs pdftotext and splits its output
 * into pages.
 */
#include "support/ExportReader.h"

#include <QFileInfo>
#include <QProcess>

namespace vantrel::test
{

QJsonDocument RunPythonReader(const QString& script, const QStringList& arguments, QString* error)
{
    // The system's Python, which holds the distribution's openpyxl, wherever another one comes first.
    const QString system = QStringLiteral("/usr/bin/python3");
    QProcess python;
    python.start(QFileInfo::exists(system) ? system : QStringLiteral("python3"),
                 QStringList{QStringLiteral("-c"), script} + arguments);
    // A program that cannot start, runs past 60 seconds or exits non-zero gives a null document;
    // `error` is written without a check, so it must point at a string.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        *error = QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(python.readAllStandardOutput(), &parseError);
    if (document.isNull())
        *error = parseError.errorString();
    return document;
}

QJsonDocument ReadCsvBack(const QString& path, QString* error)
{
    // decode('utf-8-sig') drops a leading mark; crlf is true when removing every CR LF pair leaves
    // no LF, so one bare LF makes it false and a file with no line end counts as true.
    static const QString script = QStringLiteral(R"(
import csv, io, json, sys
raw = open(sys.argv[1], 'rb').read()
text = raw.decode('utf-8-sig')
rows = list(csv.reader(io.StringIO(text, newline='')))
print(json.dumps({'bom': raw.startswith(b'\xef\xbb\xbf'),
                  'crlf': b'\n' not in raw.replace(b'\r\n', b''),
                  'rows': rows}))
)");
    return RunPythonReader(script, {path}, error);
}

QStringList ReadPdfPages(const QString& path, PdfTextOrder order)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {order == PdfTextOrder::Layout ? QStringLiteral("-layout") : QStringLiteral("-raw"), path,
                     QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return {};
    // pdftotext ends each page with a form feed, so "a\fb\f" splits into a, b and an empty piece,
    // which is dropped.
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace vantrel::test
