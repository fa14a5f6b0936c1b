#include "legend/Legend.h"

#include "app/GlobalState.h"
#include "app/MainWindow.h"
#include "model/AttendanceBook.h"
#include "platform/Bmp.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "store/RecordSet.h"

#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPainter>

namespace vantrel
{
namespace
{

constexpr int ImageCount = LegendCount + 1; // "0.bmp" (no category) and one per category
const QSize ImageSize(52, 16);
constexpr int CaptionPixels = 12;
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

// A face with Chinese glyphs, 12 pixels high, drawn without smoothing as a bitmap face is.
QFont CaptionFont()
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
    font.setPixelSize(CaptionPixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QImage DefaultPictureImage(int n)
{
    QImage image(ImageSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (n < 1 || n > LegendCount)
        return image;
    const DefaultPicture& picture = DefaultPictures[n - 1];
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(1, 1), ImageSize - QSize(2, 2)), QColor(picture.swatch));
    painter.setFont(CaptionFont());
    painter.setPen(Qt::black);
    // Glyphs take the rows 2 to 12 from the top, centred across the picture.
    painter.drawText(QRect(0, 1, ImageSize.width(), CaptionPixels + 1), Qt::AlignHCenter | Qt::AlignVCenter,
                     QString::fromUtf16(picture.caption));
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
        if (!files.writeWhole(path, DefaultLegendImage(n), &reason))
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
        const Colorref colour = Colorref(records.readInteger(ColourField));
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

double StatusNumber(const QString& statusCode)
{
    // The leading numeric part: optional spaces, a sign, digits and one decimal point.
    const QStringView text = QStringView(statusCode).trimmed();
    if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9')
        return text[0].unicode() - u'0'; // the usual stored code
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
        ++end;
    bool digits = false;
    bool point = false;
    for (; end < text.size(); ++end) {
        const QChar c = text[end];
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == u'.' && !point)
            point = true;
        else
            break;
    }
    return digits ? text.left(end).toDouble() : 0;
}

Colorref ColourOfStatus(const QString& codeText)
{
    // The leading number of the text, its fraction dropped.
    const double number = StatusNumber(codeText);
    if (!(number >= 1 && number < LegendCount + 1))
        return White;
    const int code = int(number);
    return LegendLabels[code] ? BackgroundColour(LegendLabels[code]) : White;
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
