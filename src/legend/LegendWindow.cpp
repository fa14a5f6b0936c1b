#include "legend/LegendWindow.h"

#include "app/ControlColours.h"
#include "app/Controls.h"
#include "app/ErrorText.h"
#include "app/MainWindow.h"
#include "app/OwnedWindows.h"
#include "app/WindowKeys.h"
#include "legend/ColourPicker.h"
#include "legend/Legend.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/ScreenCapture.h"
#include "store/RecordSet.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>

namespace vantrel
{
namespace
{

const QSize WindowSize(487, 345);
const QSize PreviewSize(52, 16);
const QSize CaptionSize(64, 16);
const QSize PickerSize(104, 20);
const QSize EditBoxSize(80, 18);
const QSize ButtonSize(88, 25);

// Design places of one row: the preview label, the two captions, the picker and the edit box.
struct RowPlace {
    QPoint preview;
    int colourCaptionNumber;
    QPoint colourCaption;
    QPoint picker;
    int textCaptionNumber;
    QPoint textCaption;
    QPoint editBox;
};
const RowPlace RowPlaces[LegendCount] = {
    {{32, 20}, 1, {112, 20}, {176, 17}, 16, {307, 18}, {371, 18}},
    {{32, 48}, 2, {112, 47}, {176, 46}, 7, {307, 46}, {371, 46}},
    {{32, 76}, 3, {112, 75}, {176, 74}, 11, {307, 74}, {371, 74}},
    {{32, 104}, 6, {112, 104}, {176, 101}, 10, {307, 102}, {371, 102}},
    {{32, 132}, 5, {112, 131}, {176, 130}, 15, {307, 131}, {371, 133}},
    {{32, 160}, 4, {112, 159}, {176, 158}, 14, {307, 159}, {371, 161}},
    {{32, 188}, 9, {112, 188}, {176, 186}, 13, {307, 187}, {371, 189}},
    {{32, 220}, 8, {112, 219}, {176, 218}, 12, {307, 215}, {371, 217}},
};
const char16_t* const DesignCaptions[LegendCount] = {u"休假",     u"正常上班", u"缺勤", u"上半天",
                                                     u"普通加班", u"节日加班", u"迟到", u"代班"};
const QString DesignEditText = QStringLiteral("休假");

QString numbered(const char* prefix, int n)
{
    return QString::fromUtf8(prefix) + QString::number(n);
}

} // namespace

LegendWindow::LegendWindow(MainWindow& mainWindow)
    : QWidget(&mainWindow, Qt::Window), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("LegendWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("编辑考勤图例颜色"));
    setFixedSize(ClientSizeOf(WindowSize));
    for (int n = 1; n <= LegendCount; ++n)
        buildRow(n);
    buildButtons();
    fillFromMainLegend();
}

void LegendWindow::buildRow(int n)
{
    const RowPlace& place = RowPlaces[n - 1];
    auto* preview = new QLabel(QString::fromUtf16(DesignCaptions[n - 1]), this);
    Place(preview, numbered("标签Q", n), QRect(place.preview, PreviewSize));
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameStyle(QFrame::Box | QFrame::Plain);
    preview->setLineWidth(1);
    QPalette palette = preview->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    preview->setPalette(palette);

    MakeTransparentLabel(numbered("透明标签", place.colourCaptionNumber), QStringLiteral("编辑颜色："),
                         QRect(place.colourCaption, CaptionSize), this);
    auto* picker = new ColourPicker(this);
    Place(picker, numbered("颜色选择器Q", n), QRect(place.picker, PickerSize));
    MakeTransparentLabel(numbered("透明标签", place.textCaptionNumber), QStringLiteral("编辑文本："),
                         QRect(place.textCaption, CaptionSize), this);
    auto* editBox = new QLineEdit(DesignEditText, this);
    Place(editBox, numbered("编辑框Q", n), QRect(place.editBox, EditBoxSize));

    // Live preview: the row's label shows the caption typed and the colour chosen.
    connect(editBox, &QLineEdit::textChanged, preview, &QLabel::setText);
    connect(picker, &ColourPicker::colourChosen, preview,
            [preview](Colorref colour) { SetBackgroundColour(preview, colour); });

    m_previews[std::size_t(n - 1)] = preview;
    m_pickers[std::size_t(n - 1)] = picker;
    m_editBoxes[std::size_t(n - 1)] = editBox;
}

void LegendWindow::buildButtons()
{
    MakeLine(QStringLiteral("进度条1"), QRect(-2, 256, 600, 2), this);
    m_saveButton = new QPushButton(QStringLiteral("保存设置(&S)"), this);
    Place(m_saveButton, QStringLiteral("按钮1"), QRect(QPoint(256, 271), ButtonSize));
    m_cancelButton = new QPushButton(QStringLiteral("取消(&E)"), this);
    Place(m_cancelButton, QStringLiteral("按钮2"), QRect(QPoint(362, 271), ButtonSize));
    connect(m_saveButton, &QPushButton::clicked, this, &LegendWindow::SaveLegend);
    connect(m_cancelButton, &QPushButton::clicked, this, &LegendWindow::CancelLegend);
    SetWindowKeys(this, m_saveButton, [this] { CancelLegend(); });
}

// The editor starts from what the main window's legend shows, not from the table.
void LegendWindow::fillFromMainLegend()
{
    for (int n = 1; n <= LegendCount; ++n)
        SetBackgroundColour(preview(n), BackgroundColour(m_mainWindow.legendLabel(n)));
    for (int n = 1; n <= LegendCount; ++n)
        preview(n)->setText(m_mainWindow.legendLabel(n)->text());
    for (int n = 1; n <= LegendCount; ++n)
        picker(n)->setColour(BackgroundColour(preview(n)));
    for (int n = 1; n <= LegendCount; ++n)
        editBox(n)->setText(preview(n)->text());
}

// Each row's changes are stored as the record set moves on, the last row's at the close.
// One transaction keeps the table whole when a row cannot be stored.
bool LegendWindow::WriteLegendRows(QString* error)
{
    RecordSet& records = m_mainWindow.records();
    QSqlDatabase db = m_mainWindow.connection().database();
    const bool inTransaction = db.transaction();
    bool ok = records.open(LegendTable, SourceKind::Table);
    for (int n = 1; ok && n <= LegendCount; ++n) {
        ok = records.moveTo(n - 1) && records.writeNumber(ColourField, BackgroundColour(preview(n))) &&
             records.writeText(CaptionField, preview(n)->text());
    }
    QString reason = records.lastError();
    if (!records.close() && ok) {
        ok = false;
        reason = records.lastError();
    }
    if (inTransaction) {
        if (ok && !db.commit()) {
            ok = false;
            reason = UserErrorText(ClassifySqlError(db.lastError()), db.lastError().text());
        }
        if (!ok)
            db.rollback();
    }
    return ok ? true : Fail(error, reason);
}

bool LegendWindow::CaptureLegendImages(QString* error)
{
    QStringList failures;
    for (int n = 1; n <= LegendCount; ++n) {
        const QString path = LegendImagePath(n);
        QString reason;
        if (!platform::Files::instance().writePrivate(path, platform::captureBmp24(preview(n)), &reason))
            failures.append(path + QStringLiteral(": ") + reason);
    }
    return failures.isEmpty() ? true : Fail(error, failures.join(u'\n'));
}

bool LegendWindow::SaveLegend()
{
    QString error;
    if (!WriteLegendRows(&error)) {
        platform::showNotice(this, QStringLiteral("图例没有保存：") + error);
        return false;
    }
    // The pictures show the labels as painted, so painting is done first.
    QApplication::processEvents();
    const bool captured = CaptureLegendImages(&error);
    QApplication::processEvents();
    LoadLegend(m_mainWindow);
    QApplication::processEvents();
    if (!captured) {
        platform::showNotice(this, QStringLiteral("图例已保存，但图例图片没有保存：\n") + error);
        return false;
    }
    close();
    return true;
}

void LegendWindow::CancelLegend()
{
    if (platform::askYesNo(this, QStringLiteral("是否确认退出设置?")))
        close();
}

LegendWindow* OpenLegendEditor(MainWindow& window)
{
    return ShowSingleWindow<LegendWindow>(window);
}

void AttachLegendEditor(MainWindow& window)
{
    for (int n = 1; n <= LegendCount; ++n) {
        QObject::connect(window.legendLabel(n), &ClickableLabel::pressed, &window,
                         [&window](Qt::MouseButton button) {
                             if (button == Qt::LeftButton || button == Qt::RightButton)
                                 OpenLegendEditor(window);
                         });
    }
}

} // namespace vantrel
