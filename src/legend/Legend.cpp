#include "legend/Legend.h"

#include "app/ControlColours.h"
#include "app/GlobalState.h"
#include "app/MainWindow.h"
#include "model/AttendanceBook.h"
#include "platform/Bmp.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "store/RecordSet.h"
#include "store/StoredValues.h"

#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPainter>

namespace vantrel
{
namespace
{

static_assert(LegendCount == StatusCategoryCount, "one legend label per stored category");
constexpr int ImageCount = LegendCount + 1; // "0.bmp" (no category) and one per category
const QSize ImageSize(52, 16);
// A caption is applied only when it has at least this many GBK bytes.
constexpr int MinimumCaptionBytes = 2;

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

QString LegendImagePath(int n)
{
    return DataFolder + QString::number(n) + QStringLiteral(".bmp");
}

QByteArray DefaultLegendImage(int n)
{
    return platform::encodeBmp24(DefaultPictureImage(n));
}

bool WriteMissingLegendImages(QString* error)
{
    platform::Files& files = platform::Files::instance();
    QStringList failures;
    for (int n = 0; n < ImageCount; ++n) {
        const QString path = LegendImagePath(n);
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

void LoadLegend(MainWindow& window)
{
    // A missing picture only leaves the report without it; the legend itself still loads.
    WriteMissingLegendImages();
    std::array<QLabel*, LegendCount> labels{};
    for (int n = 1; n <= LegendCount; ++n)
        labels[std::size_t(n - 1)] = window.legendLabel(n);
    ApplyLegendRows(window.records(), labels);
    if (AttendanceBook* book = window.book()) {
        LegendEntries entries;
        for (int n = 1; n <= LegendCount; ++n)
            entries[std::size_t(n - 1)] = {window.legendLabel(n)->text(),
                                           BackgroundColour(window.legendLabel(n))};
        book->setLegend(entries);
    }
}

bool ApplyLegendRows(RecordSet& records, const std::array<QLabel*, 8>& labels, QString* error)
{
    if (!records.open(LegendTable, SourceKind::Table))
        return Fail(error, records.lastError());
    const int rows = records.recordCount();
    for (int n = 1; n <= LegendCount && n <= rows; ++n) {
        records.moveTo(n - 1);
        const Colorref colour =
            StoredColour(records.readText(ColourField), DefaultCategoryColours[std::size_t(n - 1)]);
        const QString caption = records.readText(CaptionField);
        QLabel* label = labels[std::size_t(n - 1)];
        if (!label || platform::gbkLength(caption) < MinimumCaptionBytes)
            continue;
        label->setText(caption);
        SetBackgroundColour(label, colour);
    }
    records.close();
    if (rows < LegendCount)
        return Fail(error, QStringLiteral("图例只有 %1 行").arg(rows));
    return true;
}

Colorref ColourOfStatus(const QString& codeText)
{
    const int category = CategoryOfStatus(codeText);
    if (category == 0)
        return White;
    return LegendLabels[category] ? BackgroundColour(LegendLabels[category]) : White;
}

int StatusOfColour(Colorref colour)
{
    for (int n = 1; n <= LegendCount; ++n) {
        if (LegendLabels[n] && BackgroundColour(LegendLabels[n]) == colour)
            return n;
    }
    return 0;
}

} // namespace vantrel
