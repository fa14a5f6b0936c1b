/*
 * Builds the statistics report as an HTML page and turns it into GBK bytes. A fixed page template
 * holds placeholders for the name, the first day row, the count lines, the day count and the
 * further rows. Each day row is filled from a row template that is cut once at its four
 * placeholders. User text passes through EscapeUserText, which turns markup characters and the
 * opening brace into references and writes characters GBK cannot hold as numeric references, so
 * encoding loses nothing. The page refers to its pictures by bare file name, so they are expected
 * in the same folder.
 */
#include "stats/ReportPage.h"

#include "legend/LegendStore.h"

#include "platform/Files.h"
#include "platform/Gbk.h"
#include "store/DateText.h"
#include "store/StoredValues.h"

#include <QStringList>

namespace vantrel
{
namespace
{

// Template lines are joined with CRLF.
const QString LineEnd = QStringLiteral("\r\n");
const QString Tab = QStringLiteral("\t");
const QString Tabs = QStringLiteral("\t\t");

// Rows below the first row: at least one per legend category, so the count lines have room.
constexpr int MinimumFurtherRows = LegendCount;

const QString NamePlaceholder = QStringLiteral("{/姓名}");
const QString FirstRowPlaceholder = QStringLiteral("{/替换1}");
const QString FurtherRowsPlaceholder = QStringLiteral("{/替换2}");
const QString CountLinesPlaceholder = QStringLiteral("{/替换3}");
const QString DayCountPlaceholder = QStringLiteral("{/天数}");
const QString DatePlaceholder = QStringLiteral("{/日期}");
const QString CaptionPlaceholder = QStringLiteral("{/上班情况}");
const QString PicturePlaceholder = QStringLiteral("{/图片编号}");
const QString RemarkPlaceholder = QStringLiteral("{/备注}");
const QString CountCaptionPlaceholder = QStringLiteral("{/考勤标识}");
const QString CountPlaceholder = QStringLiteral("{/计次}");

QString buildReportTemplate()
{
    // The first day row shares a table row with the totals cell. That cell's rowspan of 31 reaches
    // down over the further rows, which follow once that row closes.
    const QStringList lines = {
        QStringLiteral("<html>"),
        QString(),
        QStringLiteral("<head>"),
        QStringLiteral("<meta http-equiv=\"Content-Language\" content=\"zh-cn\">"),
        QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"),
        QStringLiteral("<title>{/姓名} - 统计信息</title>"),
        QStringLiteral("<STYLE TYPE=\"text/css\">"),
        QStringLiteral("A:link {"),
        QStringLiteral("      COLOR:#000000; TEXT-DECORATION:None"),
        QStringLiteral("}"),
        QStringLiteral("A:visited {"),
        QStringLiteral("      COLOR:#000000; TEXT-DECORATION:None"),
        QStringLiteral("}"),
        QStringLiteral("A:active {"),
        QStringLiteral("      COLOR:#000000; TEXT-DECORATION:UnderLine"),
        QStringLiteral("}"),
        QStringLiteral("A:hover {"),
        QStringLiteral("      COLOR:#000000; TEXT-DECORATION:UnderLine"),
        QStringLiteral("}"),
        QStringLiteral("</STYLE>"),
        QStringLiteral("</head>"),
        QString(),
        QStringLiteral("<body topmargin=\"0\">"),
        QString(),
        QStringLiteral(
            "<table border=\"0\" width=\"879\" cellspacing=\"0\" cellpadding=\"0\" id=\"table1\"   "
            "style=\"font-size: 10pt\">"),
        Tab + QStringLiteral("<tr>"),
        Tabs + QStringLiteral("<td width=\"879\" colspan=\"8\"></td>"),
        Tab + QStringLiteral("</tr>"),
        Tab + QStringLiteral("<tr>"),
        Tabs + QStringLiteral("<td width=\"20\" colspan=\"2\">"),
        Tabs + QStringLiteral("<img src=\"pic1.gif\" border=\"0\" width=\"51\" height=\"45\"></td>"),
        Tabs +
            QStringLiteral(
                "<td width=\"180\">日期<img border=\"0\" src=\"pic2.gif\" width=\"14\" height=\"14\"><br>"),
        Tabs + QStringLiteral("<font face=\"Arial\" >MyDate</font></td>"),
        Tabs + QStringLiteral("<td width=\"100\">考勤情况<img border=\"0\" src=\"pic3.gif\" width=\"16\" "
                              "height=\"16\"><br>"),
        Tabs + QStringLiteral("<font face=\"Arial\">Attendance</font></td>"),
        Tabs + QStringLiteral("<td width=\"100\">图例颜色<img src=\"pic4.gif\" border=\"0\" width=\"16\" "
                              "height=\"16\"><br>"),
        Tabs + QStringLiteral("<font face=\"Arial\" >DiagramColor</font></td>"),
        Tabs + QStringLiteral("<td width=\"271\">备注<font color=\"#FF9900\"><img border=\"0\" "
                              "src=\"pic9.gif\" width=\"11\" "
                              "height=\"12\"></font><br>"),
        Tabs + QStringLiteral("<font face=\"Arial\">Remarks</font></td>"),
        Tabs + QStringLiteral("<td width=\"38\" style=\"border-left-style: solid; border-left-width: 1px; "
                              "border-right-width: 1px; border-top-width: 1px; border-bottom-width: 1px\" "
                              "bordercolor=\"#808080\">"),
        Tabs + QStringLiteral(
                   "&nbsp;<b><font face=\"Arial\" size=\"3\"><img border=\"0\" src=\"blue32_066.gif\" "
                   "width=\"28\" height=\"26\"></font></b></td>"),
        Tabs + QStringLiteral("<td width=\"102\" style=\"border-right-width: 1px; border-top-width: 1px; "
                              "border-bottom-width: 1px\" bordercolor=\"#808080\">"),
        Tabs + QStringLiteral("<b><font face=\"Arial\" size=\"3\" color=\"#485C91\">{/姓名}</font></b></td>"),
        Tab + QStringLiteral("</tr>"),
        Tab + QStringLiteral("<tr>"),
        Tabs + QStringLiteral("<td width=\"879\" colspan=\"8\"><hr size=\"1\"></td>"),
        Tab + QStringLiteral("</tr>"),
        Tabs + QStringLiteral("<tr>"),
        Tabs + QStringLiteral("{/替换1}"),
        Tabs + QStringLiteral(
                   "<td width=\"139\" rowspan=\"31\" valign=\"top\" style=\"border-left-style: solid; "
                   "border-left-width: 1px; border-right-width: 1px; border-top-width: 1px; "
                   "border-bottom-width: 1px\" bordercolor=\"#808080\" colspan=\"2\">"),
        Tabs + QStringLiteral(
                   "<font color=\"#FF9900\">&nbsp;</font><img src=\"20.gif\" border=\"0\" width=\"10\" "
                   "height=\"11\"><font color=\"#FF9900\"> </font><font color=\"#FF0000\">"),
        Tabs + QStringLiteral("<b>总计({/天数})</b><br>"),
        Tabs + QStringLiteral("</font><br>"),
        QStringLiteral("{/替换3}"),
        Tabs,
        Tabs,
        Tabs + QStringLiteral("</td>"),
        Tab + QStringLiteral("</tr>"),
        Tabs + QStringLiteral("{/替换2}"),
        Tabs + QStringLiteral("</table>"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
    return lines.join(LineEnd);
}

QString buildRowTemplate()
{
    // The empty first and last lines make each row's cells begin and end on lines of their own.
    // The first two cells are a coloured bar and a spacer.
    const QStringList lines = {
        QString(),
        QStringLiteral("<td width=\"70\" bgcolor=\"#485C91\">\u3000</td>"),
        QStringLiteral("<td width=\"8\">\u3000</td>"),
        Tabs + QStringLiteral("<td><font face=\"Arial\">{/日期}</font></td>"),
        Tabs + QStringLiteral("<td>{/上班情况}</td>"),
        Tabs + QStringLiteral("<td>"),
        Tabs + QStringLiteral("<img border=\"0\" src=\"{/图片编号}.bmp\" height=\"16\" width=\"52\"></td>"),
        Tabs + QStringLiteral("<td width=\"271\"><font color=\"#485C91\">{/备注}</font></td>"),
        QString(),
    };
    return lines.join(LineEnd);
}

// The row template cut at its four placeholders, which it holds once each in this order,
// so a row is filled by appending pieces instead of searching the text.
struct RowPieces {
    std::array<QString, 5> literals;
};

const RowPieces& rowPieces()
{
    // Built once, on first use. RowTemplate must keep all four placeholders, once each and in this
    // order, because each search starts where the previous placeholder ended.
    static const RowPieces pieces = [] {
        RowPieces p;
        const QString& row = RowTemplate();
        qsizetype from = 0;
        const std::array<const QString*, 4> placeholders = {&DatePlaceholder, &CaptionPlaceholder,
                                                            &PicturePlaceholder, &RemarkPlaceholder};
        for (std::size_t i = 0; i < placeholders.size(); ++i) {
            const qsizetype at = row.indexOf(*placeholders[i], from);
            // literals[i] is the text between the end of the previous placeholder and the start of
            // this one; literals[4] is the tail.
            p.literals[i] = row.mid(from, at - from);
            from = at + placeholders[i]->size();
        }
        p.literals[4] = row.mid(from);
        return p;
    }();
    return pieces;
}

struct RowTexts {
    QString date;
    QString caption;
    QString picture;
    QString remark;
};

void appendRow(QString& out, const RowTexts& texts)
{
    const RowPieces& p = rowPieces();
    out += p.literals[0];
    out += texts.date;
    out += p.literals[1];
    out += texts.caption;
    out += p.literals[2];
    out += texts.picture;
    out += p.literals[3];
    out += texts.remark;
    out += p.literals[4];
}

// A DateKey of the stored form "YYYY/MM/DD" as a date; invalid for any other text.
QDate dateOfKey(const QString& key)
{
    // Example: "2015/03/02" gives 2015, 3 and 2. Only ASCII digits pass. A well-formed but
    // impossible key such as "2015/02/30" passes these checks, and QDate then makes it invalid.
    if (key.size() != 10 || key[4] != u'/' || key[7] != u'/')
        return {};
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            const QChar c = key[i];
            if (c < u'0' || c > u'9')
                return {};
            parts[p] = parts[p] * 10 + (c.unicode() - u'0');
        }
    }
    return QDate(parts[0], parts[1], parts[2]);
}

const QString& weekdayLabelOf(const QDate& date)
{
    // Seven labels are built once and indexed by WeekdayNumber(date) - 1; the last one, 星期日, is
    // bold inside its grey parentheses.
    static const std::array<QString, 7> labels = [] {
        const std::array<const char16_t*, 7> names = {u"星期一", u"星期二", u"星期三", u"星期四",
                                                      u"星期五", u"星期六", u"星期日"};
        std::array<QString, 7> texts;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const QString name = QString::fromUtf16(names[i]);
            texts[i] =
                i == 6 ? QStringLiteral("<font color='#C0C0C0'>(<b>") + name + QStringLiteral("</b>)</font>")
                       : QStringLiteral("<font color='#C0C0C0'>(") + name + QStringLiteral(")</font>");
        }
        return texts;
    }();
    // An invalid date gets an empty label.
    static const QString none;
    return date.isValid() ? labels[std::size_t(WeekdayNumber(date) - 1)] : none;
}

// The date cell's text: the display date and its weekday.
QString dateText(const QString& dateKey)
{
    const QDate date = dateOfKey(dateKey);
    // A key not in the stored form falls back to DisplayDate's slash replacement, escaped, with
    // the weekday found by reading that display text back as a date.
    if (!date.isValid()) {
        const QString display = DisplayDate(dateKey);
        return EscapeUserText(display) + WeekdayLabel(display);
    }
    // A stored key holds nothing to escape.
    QString text;
    text.reserve(64);
    // Example: "2015/03/02" becomes "2015年03月02" followed by DaySuffix and the weekday label. Its
    // digits and slashes were already checked, so nothing in it needs escaping.
    text += QStringView(dateKey).left(4);
    text += u'年';
    text += QStringView(dateKey).mid(5, 2);
    text += u'月';
    text += QStringView(dateKey).mid(8, 2);
    text += DaySuffix;
    text += weekdayLabelOf(date);
    return text;
}

RowTexts textsOfRow(const ReportRow& row, const LegendCaptions& escapedCaptions)
{
    const int category = CategoryOfStatus(row.statusCode);
    RowTexts texts;
    texts.date = dateText(row.dateKey);
    // A row with no category shows a single space.
    texts.caption = category > 0 ? escapedCaptions[std::size_t(category - 1)] : QStringLiteral(" ");
    // A split day lists both halves.
    if (row.afternoon) {
        const auto captionOf = [&escapedCaptions](int n) {
            return n > 0 ? escapedCaptions[std::size_t(n - 1)] : QStringLiteral("-");
        };
        // Example: morning category 2 and afternoon category 0 give "上午" + caption 2 + " 下午-".
        texts.caption =
            QStringLiteral("上午%1 下午%2").arg(captionOf(category), captionOf(row.afternoon->status));
    }
    // Named after the category, so the picture always exists: "0.bmp" for a day without one.
    texts.picture = QString::number(category);
    texts.remark = EscapeUserText(row.remark);
    return texts;
}

LegendCaptions escapedCaptions(const LegendCaptions& captions)
{
    LegendCaptions escaped;
    for (std::size_t i = 0; i < captions.size(); ++i)
        escaped[i] = EscapeUserText(captions[i]);
    return escaped;
}

const RowTexts& fillerRow()
{
    // Filler rows show blank cells and picture 0, the same picture as a day without a category.
    static const RowTexts filler{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("0"),
                                 QStringLiteral(" ")};
    return filler;
}

QString countLines(const ReportModel& model, const LegendCaptions& captions)
{
    QString lines;
    for (int n = 1; n <= LegendCount; ++n) {
        const int halves = model.halvesOf(n);
        // Halves are turned into text by HalvesText, and any nonzero count is shown in red.
        const QString c = HalvesText(halves);
        const QString count = halves > 0 ? QStringLiteral("<font color=red>%1</font>").arg(c) : c;
        // The captions come here already escaped, so a caption cannot contain the count
        // placeholder that the next replace looks for.
        QString line = CountLineTemplate();
        line.replace(CountCaptionPlaceholder, captions[std::size_t(n - 1)]);
        line.replace(CountPlaceholder, count);
        lines += line;
    }
    return lines;
}

QString furtherRows(const ReportModel& model, const LegendCaptions& captions)
{
    const RowTexts blank = fillerRow();
    QString rows;
    rows.reserve((model.rows.size() + MinimumFurtherRows) * 320);
    // Row 0 fills the first-row placeholder, so the further rows start at index 1.
    for (qsizetype i = 1; i < model.rows.size(); ++i) {
        rows += QStringLiteral("<tr>");
        appendRow(rows, textsOfRow(model.rows[i], captions));
        rows += QStringLiteral("</tr>");
    }
    // Pads with filler rows up to MinimumFurtherRows rows below the first. With eight categories,
    // 3 rows give 2 real further rows and 6 fillers. With no rows at all the loop starts at -1 and
    // adds 9 fillers, because the first row is then a filler too.
    for (qsizetype i = model.rows.size() - 1; i < MinimumFurtherRows; ++i) {
        rows += QStringLiteral("<tr>");
        appendRow(rows, blank);
        rows += QStringLiteral("</tr>");
    }
    return rows;
}

bool isMarkup(QChar c)
{
    switch (c.unicode()) {
    case u'&':
    case u'<':
    case u'>':
    case u'"':
    case u'\'':
    case u'{':
        return true;
    default:
        return false;
    }
}

QString markupReference(QChar c)
{
    switch (c.unicode()) {
    case u'&':
        return QStringLiteral("&amp;");
    case u'<':
        return QStringLiteral("&lt;");
    case u'>':
        return QStringLiteral("&gt;");
    case u'"':
        return QStringLiteral("&quot;");
    default: // the quote and the brace that would start a placeholder
        // Example: the single quote becomes &#39; and the brace &#123;.
        return QStringLiteral("&#%1;").arg(c.unicode());
    }
}

// ASCII and the common CJK ideographs (U+4E00..U+9FA5) all have a GBK form.
bool surelyInGbk(QChar c)
{
    return c.unicode() < 0x80 || (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5);
}

bool needsEscaping(const QString& text)
{
    for (QChar c : text) {
        // If the text holds only non-markup ASCII and common ideographs, it is returned as it is,
        // without any encoding check.
        if (isMarkup(c) || !surelyInGbk(c))
            return true;
    }
    return false;
}

QString characterReference(char32_t codePoint)
{
    return QStringLiteral("&#%1;").arg(quint32(codePoint));
}

} // namespace

const QString& ReportTemplate()
{
    static const QString text = buildReportTemplate();
    return text;
}

const QString& RowTemplate()
{
    static const QString text = buildRowTemplate();
    return text;
}

const QString& CountLineTemplate()
{
    static const QString text = QStringLiteral("&nbsp;{/考勤标识} <b>{/计次}</b><br>");
    return text;
}

QString DisplayDate(const QString& dateKey)
{
    QString text = dateKey;
    // Only the first two slashes are replaced. Example: "2015/03/02" gives "2015年03月02" plus
    // DaySuffix, and a text without slashes gets only the suffix.
    qsizetype at = text.indexOf(u'/');
    if (at >= 0)
        text.replace(at, 1, QStringLiteral("年"));
    at = text.indexOf(u'/');
    if (at >= 0)
        text.replace(at, 1, QStringLiteral("月"));
    return text + DaySuffix;
}

QString WeekdayLabel(const QString& displayDate)
{
    return weekdayLabelOf(DateOfText(displayDate));
}

QString EscapeUserText(const QString& text)
{
    if (!needsEscaping(text))
        return text;
    // If the whole text fits GBK, every non-markup character is copied as is. Otherwise each
    // character outside the quick ranges is checked on its own.
    const bool gbkSafe = platform::fitsGbk(text);
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isMarkup(c)) {
            out += markupReference(c);
            continue;
        }
        if (gbkSafe || surelyInGbk(c)) {
            out += c;
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // Characters outside the basic plane have no GBK form.
            out += characterReference(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
            continue;
        }
        const QString single(c);
        // A character GBK cannot hold becomes a decimal reference such as &#N;. One it can hold is
        // copied unchanged.
        out += platform::fitsGbk(single) ? single : characterReference(c.unicode());
    }
    return out;
}

QString BuildReportPage(const ReportModel& model, const QString& employee, const LegendCaptions& legend)
{
    const LegendCaptions captions = escapedCaptions(legend);
    QString firstRow;
    appendRow(firstRow, model.rows.isEmpty() ? fillerRow() : textsOfRow(model.rows.first(), captions));

    // The page's own placeholders are filled first and the day rows last; user text cannot
    // hold a placeholder (its braces are escaped), so the order does not change the result.
    QString page = ReportTemplate();
    page.replace(FirstRowPlaceholder, firstRow);
    page.replace(CountLinesPlaceholder, countLines(model, captions));
    // Example: a day count of 31 is written as "31天".
    page.replace(DayCountPlaceholder, QString::number(model.dayCount) + QStringLiteral("天"));
    page.replace(NamePlaceholder, EscapeUserText(employee));
    page.replace(FurtherRowsPlaceholder, furtherRows(model, captions));
    return page;
}

QByteArray ReportPageBytes(const QString& page)
{
    // The page is encoded with platform::toGbk. Characters GBK lacks were already turned into
    // references by EscapeUserText.
    return platform::toGbk(page);
}

bool WriteReportPage(const QString& folder, const QString& page, QString* error)
{
    // The folder is joined to ReportFileName with no separator added, as the report pictures are.
    return platform::Files::instance().writePrivate(folder + ReportFileName, ReportPageBytes(page), error);
}

} // namespace vantrel
