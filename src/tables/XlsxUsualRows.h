#pragma once

// The rows of a worksheet laid out the usual way, read straight from the sheet's bytes instead of
// token by token: <row r=".."> holding cells <c r=".." s=".." t=".."> with a value <v>..</v> or an
// inline string <is><t>..</t></is>, or none. The first row of any other shape (a formula, rich
// text, a comment, a prefixed name, a reference in an attribute, an end tag with white space, ...)
// ends the run, and the token by token reading takes that row as always. Widget-free.

#include <QByteArrayView>
#include <QString>

namespace vantrel
{

class XlsxRowCollector;

// From the start of `bytes`, which lie in the sheet's XML after an element start or end and have
// passed the scanner's check of their characters: the rows of the usual shape there, placed into
// `rows`, and in `read` how many bytes they took (none when the first is of another shape).
// False, with the reason, when a row takes the table past its limits.
bool ReadUsualXlsxRows(QByteArrayView bytes, XlsxRowCollector* rows, qsizetype* read, QString* error);

} // namespace vantrel
