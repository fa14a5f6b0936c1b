#pragma once

#include <QByteArray>
#include <QString>

namespace vantrel::platform
{

// The GBK code page (Chinese texts of one or two bytes a character), in which lengths of
// captions count and the notice and report files are written.
QByteArray toGbk(const QString& text);
QString fromGbk(const QByteArray& bytes);
// Bytes the text takes in GBK: an ASCII character counts one, a Chinese character two.
int gbkLength(const QString& text);
// Whether the text survives a round trip through GBK (every character has a GBK form).
bool fitsGbk(const QString& text);

} // namespace vantrel::platform
