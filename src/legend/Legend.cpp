#include "legend/Legend.h"

#include "platform/Bmp.h"
#include "platform/Files.h"
#include "store/RecordSet.h" // Fail

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

namespace vantrel
{
namespace
{

constexpr int LegendCount = 8;
constexpr int ImageCount = LegendCount + 1; // "0.bmp" (no category) and one per category
const QSize ImageSize(52, 16);

struct DefaultPicture {
    const char16_t* caption;
    QRgb swatch;
};
constexpr DefaultPicture DefaultPictures[LegendCount] = {
    {u"正常上班", qRgb(255, 0, 0)},     {u"休假", qRgb(255, 255, 0)},   {u"请假", qRgb(255, 128, 128)},
    {u"缺勤", qRgb(192, 192, 192)},     {u"代班", qRgb(0, 159, 0)},     {u"普通加班", qRgb(0, 136, 255)},
    {u"节日加班", qRgb(255, 128, 192)}, {u"迟到", qRgb(191, 255, 191)},
};

// The caption's glyphs lie in the rows 2 to 12 from the top, inside the frame.
const QRect CaptionArea(1, 2, 50, 11);
constexpr int LargestCaptionPixels = 12;
constexpr int SmallestCaptionPixels = 6;

// A face with Chinese glyphs, drawn without smoothing as a bitmap face is.
QFont CaptionFace(int pixels)
{
    QString family;
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    for (const QString& candidate : families) {
        if (candidate.contains(QStringLiteral("WenQuanYi"), Qt::CaseInsensitive) ||
            candidate.contains(QStringLiteral("CJK"), Qt::CaseInsensitive)) {
            family = candidate;
            break;
        }
    }
    if (family.isEmpty() && !families.isEmpty())
        family = families.first();
    QFont font(family);
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The pixels a text inks when drawn with its baseline origin at (0, 0); empty when it inks none.
// Faces differ in their ascent and in how much of it their glyphs fill, so the picture places
// what is actually drawn rather than the face's nominal metrics.
QRect InkBounds(const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    const int margin = 2;
    const QPoint origin(margin, margin + metrics.ascent());
    QImage scratch(metrics.horizontalAdvance(text) + 2 * margin, metrics.height() + 2 * margin,
                   QImage::Format_RGB32);
    scratch.fill(Qt::white);
    {
        QPainter painter(&scratch);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(origin, text);
    }
    QRect ink;
    for (int y = 0; y < scratch.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width(); ++x) {
            if ((line[x] & 0xFFFFFF) != 0xFFFFFF)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink.translated(-origin);
}

// The largest face, at most 12 pixels, whose drawn captions all fit the caption area.
QFont CaptionFont()
{
    static const int pixels = [] {
        for (int size = LargestCaptionPixels; size > SmallestCaptionPixels; --size) {
            const QFont font = CaptionFace(size);
            bool fits = true;
            for (const DefaultPicture& picture : DefaultPictures) {
                const QRect ink = InkBounds(QString::fromUtf16(picture.caption), font);
                fits = fits && ink.width() <= CaptionArea.width() && ink.height() <= CaptionArea.height();
            }
            if (fits)
                return size;
        }
        return SmallestCaptionPixels;
    }();
    return CaptionFace(pixels);
}

QImage DefaultPictureImage(int n)
{
    QImage image(ImageSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (n < 1 || n > LegendCount)
        return image;
    const DefaultPicture& picture = DefaultPictures[n - 1];
    const QString caption = QString::fromUtf16(picture.caption);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(1, 1), ImageSize - QSize(2, 2)), QColor(picture.swatch));
    const QFont font = CaptionFont();
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The drawn glyphs are centred in the caption area, whatever the face's metrics.
    const QRect ink = InkBounds(caption, font);
    const QPoint inkTopLeft(CaptionArea.left() + (CaptionArea.width() - ink.width()) / 2,
                            CaptionArea.top() + (CaptionArea.height() - ink.height()) / 2);
    painter.setClipRect(CaptionArea);
    painter.drawText(inkTopLeft - ink.topLeft(), caption);
    return image;
}

} // namespace

QString LegendImagePath(const QString& dataFolder, int n)
{
    return dataFolder + QString::number(n) + QStringLiteral(".bmp");
}

QByteArray DefaultLegendImage(int n)
{
    return platform::encodeBmp24(DefaultPictureImage(n));
}

bool WriteMissingLegendImages(const QString& dataFolder, QString* error)
{
    platform::Files& files = platform::Files::instance();
    QStringList failures;
    for (int n = 0; n < ImageCount; ++n) {
        const QString path = LegendImagePath(dataFolder, n);
        if (files.exists(path))
            continue;
        QString reason;
        if (!files.writePrivate(path, DefaultLegendImage(n), &reason))
            failures.append(path + QStringLiteral(": ") + reason);
    }
    if (!failures.isEmpty())
        return Fail(error, failures.join(u'\n'));
    return true;
}

} // namespace vantrel
