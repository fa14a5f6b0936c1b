/*
 * Draws a statistics report sheet with QPainter in sheet coordinates. Row geometry is fixed from
 * the font, so any part paints only its own rows. The model, an optional one-shot completion and a
 * cache of shortened remarks sit in a Data block shared by copies; dayRow() runs the completion
 * the first time a row beyond the rows already read is needed. The header and total pictures are
 * loaded once on first use, and legend pictures are cached per sheet by their file name.
 */
#include "stats/ReportSheet.h"

#include "legend/Legend.h"
#include "platform/SafeFiles.h"
#include "store/DateText.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <array>
#include <cmath>

namespace vantrel
{
namespace
{

const QColor BarBlue(0x48, 0x5C, 0x91); // the bar, the remarks and the name
const QColor WeekdayGrey(0xC0, 0xC0, 0xC0);
const QColor BorderGrey(0x80, 0x80, 0x80);
const QColor TotalRed(0xFF, 0x00, 0x00);
const QColor SelectionTint(0x33, 0x99, 0xFF, 0x40);
constexpr int TextPointSize = 10;   // the page's table text
constexpr int NamePointSize = 12;   // the name's font size 3
constexpr int HeaderRowHeight = 49; // the 45-pixel picture with its cell's room
constexpr int RuleRowHeight = 9;    // the rule below the header
const QSize LegendPictureSize(52, 16);
constexpr int CellPadding = 2;
// A remark longer than a column could ever show is cut before it is measured.
constexpr qsizetype MostRemarkCharacters = 400;

QPixmap assetPicture(const char* name)
{
    // Pictures come from the Qt resource tree under ":/stats/" and are decoded as GIF; a missing
    // resource gives a null pixmap, which draws nothing.
    return QPixmap(QStringLiteral(":/stats/") + QLatin1String(name), "GIF");
}

struct HeaderPictures {
    QPixmap chart = assetPicture("pic1.gif");
    QPixmap date = assetPicture("pic2.gif");
    QPixmap attendance = assetPicture("pic3.gif");
    QPixmap colour = assetPicture("pic4.gif");
    QPixmap remark = assetPicture("pic9.gif");
    QPixmap total = assetPicture("20.gif");
    QPixmap calendar = assetPicture("blue32_066.gif").scaled(28, 26);
};

const HeaderPictures& headerPictures()
{
    // A function-local static, so the pictures are loaded on the first paint of a header or
    // summary rather than at startup, and only once for all sheets.
    static const HeaderPictures pictures;
    return pictures;
}

const QString& weekdayName(const QDate& date)
{
    static const std::array<QString, 7> names = {QStringLiteral("星期一"), QStringLiteral("星期二"),
                                                 QStringLiteral("星期三"), QStringLiteral("星期四"),
                                                 QStringLiteral("星期五"), QStringLiteral("星期六"),
                                                 QStringLiteral("星期日")};
    // WeekdayNumber counts from 1, so its value less one indexes the seven names; 7 picks the last
    // name, which paintDate treats as Sunday.
    return names[std::size_t(WeekdayNumber(date) - 1)];
}

// A remark on one line of `width` pixels: line breaks and other control characters as spaces,
// cut and ended with "…" when it does not fit.
QString oneLineRemark(const QString& remark, const QFontMetrics& metrics, int width)
{
    // The cut keeps measuring cheap for very long remarks; a high surrogate left at the end would
    // be half of a split pair, so it is dropped.
    QString head = remark.left(MostRemarkCharacters);
    if (!head.isEmpty() && head.back().isHighSurrogate())
        head.chop(1);
    for (QChar& c : head) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    }
    // The "…" marks a cut made here even when elidedText finds the cut text fits; the size test
    // still holds after the chop.
    if (head.size() < remark.size())
        head += u'…';
    return metrics.elidedText(head, Qt::ElideRight, width);
}

QFont fontOfSize(int points, bool bold = false)
{
    QFont font = QGuiApplication::font();
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

void drawPicture(QPainter& painter, int left, int top, int height, const QPixmap& picture)
{
    // Centres the picture vertically in a band of `height`: a 16-pixel picture in a 20-pixel row
    // is drawn 2 pixels down.
    painter.drawPixmap(left, top + (height - picture.height()) / 2, picture);
}

} // namespace

ReportSheet::ReportSheet()
    : m_data(std::make_shared<Data>()), m_font(fontOfSize(TextPointSize)),
      m_boldFont(fontOfSize(TextPointSize, true)), m_nameFont(fontOfSize(NamePointSize, true)),
      m_latinFont(QStringLiteral("Arial"), TextPointSize)
{
    // A row fits both a text line and a legend picture, plus padding above and below: with a
    // 14-pixel font, max(14, 16) + 4 gives 20.
    m_rowHeight = std::max(QFontMetrics(m_font).height(), LegendPictureSize.height()) + 2 * CellPadding;
    m_headerHeight = HeaderRowHeight + RuleRowHeight;
}

ReportSheet::ReportSheet(const ReportModel& model, const QString& employee, const LegendCaptions& captions,
                         const QString& pictureFolder, ReportCompletion completion)
    : ReportSheet()
{
    m_data->model = model;
    // The completion is kept only when rows are missing; a model that already lists every counted
    // day makes a whole sheet and the completion is dropped.
    if (completion && model.rows.size() < model.dayCount) {
        m_data->completion = std::move(completion);
        m_data->whole = false;
    }
    m_employee = employee;
    m_captions = captions;
    m_pictureFolder = pictureFolder;
}

bool ReportSheet::complete(QString* error) const
{
    Data& data = *m_data;
    if (data.completion) {
        // The completion is moved out and cleared before it runs, so it runs once even when it
        // fails or when a call it makes comes back here through dayRow().
        const ReportCompletion completion = std::move(data.completion);
        data.completion = nullptr;
        ReportModel read;
        if (completion(&read, &data.completionError)) {
            // On success the read model replaces the partial one, including its day count; the
            // cached shortened remarks are cleared because a row number may now hold another day.
            data.model = read;
            data.whole = true;
            data.shownRemarks.clear();
        }
    }
    if (error)
        *error = data.completionError;
    // Success is judged by the stored error text, so later calls give the same outcome as the run
    // that took place.
    return data.completionError.isEmpty();
}

int ReportSheet::dayRowCount() const
{
    // A model read in part counts its days; a whole one lists each day.
    return m_data->whole ? int(m_data->model.rows.size()) : m_data->model.dayCount;
}

int ReportSheet::blankRowCount() const
{
    // Below the first row stand at least as many rows as there are categories; a report without
    // days has a blank first row and one more blank row, as the page has.
    const int days = dayRowCount();
    // Examples: no days gives LegendCount + 2 blank rows; with three days, LegendCount - 2 blank
    // rows, and none once the days reach LegendCount + 1.
    return days == 0 ? LegendCount + 2 : std::max(0, LegendCount + 1 - days);
}

int ReportSheet::rowAt(int y) const
{
    if (y < m_headerHeight)
        return -1;
    // Integer division picks the row: with a 58-pixel header and 20-pixel rows, y = 100 gives (100
    // - 58) / 20 = 2.
    return std::min(rowCount(), (y - m_headerHeight) / m_rowHeight);
}

const ReportRow* ReportSheet::dayRow(int row) const
{
    if (row < 0 || row >= dayRowCount())
        return nullptr;
    // A row counted but not yet read starts the completion; if that fails, the row stays unread
    // and comes back as null, so it paints blank.
    if (row >= m_data->model.rows.size())
        complete();
    return row < m_data->model.rows.size() ? &m_data->model.rows[row] : nullptr;
}

QString ReportSheet::captionOf(const ReportRow& day) const
{
    const int category = CategoryOfStatus(day.statusCode);
    // Category 0 has no caption; category n takes caption n - 1.
    return category > 0 ? m_captions[std::size_t(category - 1)] : QString();
}

QPixmap ReportSheet::legendPicture(const QString& statusCode) const
{
    // As the page names it: after the category, "0" for a day without one.
    const QString name = QString::number(CategoryOfStatus(statusCode));
    auto known = m_pictures.constFind(name);
    if (known != m_pictures.cend())
        return *known;
    QPixmap picture;
    QByteArray bytes;
    // Only a regular file of a legend picture's size is read; anything else draws no picture.
    if (platform::ReadRegularFile(m_pictureFolder + name + QStringLiteral(".bmp"), MaxLegendPictureBytes,
                                  &bytes, nullptr))
        picture.loadFromData(bytes, "BMP");
    // A picture that failed to read is cached as a null pixmap too, so a missing file is looked
    // for only once per sheet.
    return *m_pictures.insert(name, picture);
}

QString ReportSheet::remark(int row) const
{
    const ReportRow* day = dayRow(row);
    return day ? day->remark : QString();
}

QString ReportSheet::shownRemark(int row) const
{
    const ReportRow* day = dayRow(row);
    if (!day)
        return {};
    QHash<int, QString>& shown = m_data->shownRemarks;
    auto known = shown.constFind(row);
    if (known == shown.cend())
        known = shown.insert(row,
                             oneLineRemark(day->remark, QFontMetrics(m_font), RemarkWidth - 2 * CellPadding));
    return *known;
}

QString ReportSheet::rowText(int row) const
{
    const ReportRow* day = dayRow(row);
    // A row without a day still gives three tab-separated fields, all empty.
    if (!day)
        return QString(u'\t') + u'\t';
    const QDate date = DateOfText(DisplayDate(day->dateKey));
    QString text = DisplayDate(day->dateKey);
    // The weekday is added only when the displayed date parses, as paintDate does.
    if (date.isValid())
        text += u'(' + weekdayName(date) + u')';
    return text + u'\t' + captionOf(*day) + u'\t' + day->remark;
}

void ReportSheet::paintCell(QPainter& painter, int left, int width, int top, const QString& text,
                            const QColor& colour) const
{
    painter.setPen(colour);
    // Text is kept to one line and vertically centred in a cell of the row's height; the painter's
    // current font is used.
    painter.drawText(QRect(left, top, width, m_rowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void ReportSheet::paintDate(QPainter& painter, const QString& dateKey, int top) const
{
    const QString display = DisplayDate(dateKey);
    const QDate date = DateOfText(display);
    const QRect cell(dateLeft(), top, DateWidth, m_rowHeight);
    QRect used;
    painter.setPen(Qt::black);
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, display, &used);
    if (!date.isValid())
        return;
    // The weekday in grey parentheses; Sunday's name in bold.
    const bool sunday = WeekdayNumber(date) == 7;
    // With left alignment the drawn text starts at the cell's left, so its width is where the
    // parenthesis begins.
    QRect rest = cell.adjusted(used.width(), 0, 0, 0);
    painter.setPen(WeekdayGrey);
    painter.drawText(rest, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral("("), &used);
    rest.setLeft(used.right() + 1);
    if (sunday)
        painter.setFont(m_boldFont);
    painter.drawText(rest, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, weekdayName(date), &used);
    if (sunday)
        painter.setFont(m_font);
    rest.setLeft(used.right() + 1);
    painter.drawText(rest, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QStringLiteral(")"));
}

void ReportSheet::paintRow(QPainter& painter, int row, bool selected) const
{
    const int top = rowTop(row);
    // Blank rows get the bar too, so the bar runs the whole height of the rows.
    painter.fillRect(QRect(0, top, BarWidth, m_rowHeight), BarBlue);
    // The tint covers the date through remark columns, not the bar or the summary column.
    if (selected)
        painter.fillRect(QRect(dateLeft(), top, summaryLeft() - dateLeft(), m_rowHeight), SelectionTint);
    const ReportRow* day = dayRow(row);
    // Blank rows also get a picture, the one for an empty status code.
    drawPicture(painter, pictureLeft(), top, m_rowHeight, legendPicture(day ? day->statusCode : QString()));
    if (!day)
        return;
    paintDate(painter, day->dateKey, top);
    paintCell(painter, captionLeft(), CaptionWidth, top, captionOf(*day), Qt::black);
    paintCell(painter, remarkLeft() + CellPadding, RemarkWidth - 2 * CellPadding, top, shownRemark(row),
              BarBlue);
}

void ReportSheet::paintRows(QPainter& painter, int first, int last, int selectedFirst, int selectedLast) const
{
    painter.setFont(m_font);
    // The range is clipped to the sheet's rows; the font is set first because the cells draw with
    // the painter's font.
    for (int row = std::max(first, 0); row <= last && row < rowCount(); ++row)
        paintRow(painter, row, row >= selectedFirst && row <= selectedLast);
}

void ReportSheet::paintHeader(QPainter& painter) const
{
    const HeaderPictures& pictures = headerPictures();
    drawPicture(painter, 0, 0, HeaderRowHeight, pictures.chart);

    // Each heading: its caption with a small picture, the English caption below.
    struct Heading {
        int left;
        const char16_t* caption;
        const QPixmap* picture;
        const char* english;
    };
    const Heading headings[] = {
        {dateLeft(), u"日期", &pictures.date, "MyDate"},
        {captionLeft(), u"考勤情况", &pictures.attendance, "Attendance"},
        {pictureLeft(), u"图例颜色", &pictures.colour, "DiagramColor"},
        {remarkLeft(), u"备注", &pictures.remark, "Remarks"},
    };
    const int lineHeight = QFontMetrics(m_font).height();
    // Centres the caption line and the English line together in the header band: with 16-pixel
    // lines, (49 - 32) / 2 = 8.
    const int firstLine = (HeaderRowHeight - 2 * lineHeight) / 2;
    for (const Heading& heading : headings) {
        painter.setPen(Qt::black);
        painter.setFont(m_font);
        QRect used;
        painter.drawText(QRect(heading.left, firstLine, 200, lineHeight), Qt::AlignLeft | Qt::AlignBottom,
                         QString::fromUtf16(heading.caption), &used);
        // The small picture follows right after the caption as drawn, so its place depends on the
        // caption's width.
        drawPicture(painter, used.right() + 1, firstLine, lineHeight, *heading.picture);
        painter.setFont(m_latinFont);
        painter.drawText(QRect(heading.left, firstLine + lineHeight, 200, lineHeight),
                         Qt::AlignLeft | Qt::AlignTop, QLatin1String(heading.english));
    }

    // The calendar picture and the name, set off by a grey line.
    painter.setPen(BorderGrey);
    painter.drawLine(summaryLeft(), 0, summaryLeft(), HeaderRowHeight - 1);
    drawPicture(painter, summaryLeft() + 6, 0, HeaderRowHeight, pictures.calendar);
    painter.setFont(m_nameFont);
    painter.setPen(BarBlue);
    // The name starts after the calendar picture (6 + 28 = 34 pixels in) and is shortened to 100
    // pixels, inside a 102-pixel box.
    painter.drawText(QRect(summaryLeft() + 38, 0, SummaryWidth - 38, HeaderRowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetrics(m_nameFont).elidedText(m_employee, Qt::ElideRight, SummaryWidth - 40));

    // The rule.
    const int rule = HeaderRowHeight + RuleRowHeight / 2;
    painter.setPen(BorderGrey);
    painter.drawLine(0, rule, Width - 1, rule);
    painter.setFont(m_font);
}

void ReportSheet::paintSummary(QPainter& painter) const
{
    const int top = m_headerHeight;
    // The summary's left border reaches down to the bottom of the first rows, at most SummaryRows
    // of them.
    const int bottom = rowTop(std::min(rowCount(), SummaryRows));
    painter.setPen(BorderGrey);
    painter.drawLine(summaryLeft(), top, summaryLeft(), bottom - 1);

    const QFontMetrics metrics(m_font);
    const int lineHeight = metrics.height();
    const int left = summaryLeft() + metrics.horizontalAdvance(u' ') + CellPadding;
    int y = top + CellPadding;
    drawPicture(painter, left, y, lineHeight, headerPictures().total);
    painter.setFont(m_boldFont);
    painter.setPen(TotalRed);
    painter.drawText(QRect(left + 14, y, SummaryWidth - 20, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("总计(%1天)").arg(m_data->model.dayCount));
    // The total is followed by an empty line before the category lines.
    y += 2 * lineHeight;

    // One line a category: its caption and its count in bold, red above zero.
    for (int n = 1; n <= LegendCount; ++n, y += lineHeight) {
        const QString caption = m_captions[std::size_t(n - 1)] + u' ';
        painter.setFont(m_font);
        painter.setPen(Qt::black);
        QRect used;
        painter.drawText(QRect(left, y, SummaryWidth - 8, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         caption, &used);
        // The count comes from halvesOf and is written by HalvesText; red marks any count above
        // zero.
        const int count = m_data->model.halvesOf(n);
        painter.setFont(m_boldFont);
        painter.setPen(count > 0 ? TotalRed : QColor(Qt::black));
        painter.drawText(QRect(used.right() + 1, y, SummaryWidth, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, HalvesText(count));
    }
    painter.setFont(m_font);
}

} // namespace vantrel
