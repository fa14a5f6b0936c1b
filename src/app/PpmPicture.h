#pragma once

// Pictures the program carries as binary PPM files (P6, 8 bits a channel). They are read here
// because Qt's image reader asks every installed image plugin about a format before its own
// readers, loading each plugin, even when the format is named.

#include <QByteArrayView>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace vantrel
{

// The picture in `bytes`; a null image when they are not such a picture or are cut short.
QImage ReadPpm(QByteArrayView bytes);
// The picture in the file or resource at `path`; a null pixmap when it cannot be read.
QPixmap PpmPixmap(const QString& path);

} // namespace vantrel
