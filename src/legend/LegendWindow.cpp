/*
 * Builds the legend editor: eight rows, each with a preview label, a colour picker and an edit box
 * at fixed design positions, plus save, cancel and leave-kinds buttons. The preview labels are the
 * working copy. Typing and picking update them live, fillFromBook loads them from the book, and
 * editedLegend reads them back. Saving stores the legend through the book, asking the user what to
 * do when it was changed elsewhere, then captures each painted preview as its legend picture in
 * the data folder. AttachLegendEditor wires the main window's menu item and legend labels to a
 * single editor.
 */
#include "legend/LegendWindow.h"

#include "admin/RoleGate.h"
#include "app/ControlColours.h"
#include "app/Controls.h"
#include "app/MainWindow.h"
#include "app/MenuActions.h"
#include "app/OwnedWindows.h"
#include "app/WindowKeys.h"
#include "help/HelpWindow.h"
#include "legend/ColourPicker.h"
#include "legend/LeaveKindsWindow.h"
#include "legend/Legend.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/ScreenCapture.h"
#include "store/RecordSet.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vantrel
{
namespace
{

const QSize WindowSize(487, 345);
// The preview labels are the same 52 x 16 as the default legend pictures, and the saved pictures
// are captured from these labels.
const QSize PreviewSize(52, 16);
const QSize CaptionSize(64, 16);
const QSize PickerSize(104, 20);
const QSize EditBoxSize(80, 18);
const QSize ButtonSize(88, 25);

// Design places of one row: the preview label, the two captions, the picker and the edit box.
struct RowPlace {
    QPoint preview;
    // The number in the object name of this row's "编辑颜色：" label. These numbers do not follow the
    // row order.
    int colourCaptionNumber;
    QPoint colourCaption;
    QPoint picker;
    // The number in the object name of this row's "编辑文本：" label. These numbers are also out of row
    // order.
    int textCaptionNumber;
    QPoint textCaption;
    QPoint editBox;
};
// Row n (1..8) is entry n - 1. The uneven offsets and label numbers are the design positions, kept
// as they are.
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
// Every edit box starts with this text, and fillFromBook replaces it during construction.
const QString DesignEditText = QStringLiteral("休假");

// For example, numbered("标签Q", 3) gives "标签Q3".
QString numbered(const char* prefix, int n)
{
    return QString::fromUtf8(prefix) + QString::number(n);
}

} // namespace

// The rows and buttons must exist before fillFromBook writes into them and before the widgets
// handed to FollowRole are gathered. The cancel and leave-kinds buttons are not in that list, so
// they are left to FollowRole's control of nothing and stay as built.
LegendWindow::LegendWindow(AttendanceBook& book, const Session& session, const QString& dataFolder,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), m_book(book), m_session(session), m_dataFolder(dataFolder)
{
    setObjectName(QStringLiteral("LegendWindow"));
    AddHelpKey(this, HelpSection::Legend);
    // Closing the window destroys it, so pointers to it must not be kept past close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("编辑考勤图例颜色"));
    setFixedSize(ClientSizeOf(WindowSize));
    for (int n = 1; n <= LegendCount; ++n)
        buildRow(n);
    buildButtons();
    fillFromBook();
    QList<QWidget*> edits{m_saveButton};
    for (int n = 0; n < LegendCount; ++n)
        edits << m_pickers[std::size_t(n)] << m_editBoxes[std::size_t(n)];
    for (QWidget* edit : std::as_const(edits))
        FollowRole(edit, m_session, Action::Legend, BeforeLogin::Open);
}

void LegendWindow::buildRow(int n)
{
    const RowPlace& place = RowPlaces[n - 1];
    // The design caption shows only until fillFromBook sets the book's caption.
    auto* preview = new QLabel(DesignLegend()[std::size_t(n - 1)].caption, this);
    Place(preview, numbered("标签Q", n), QRect(place.preview, PreviewSize));
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameStyle(QFrame::Box | QFrame::Plain);
    preview->setLineWidth(1);
    // The caption text stays black whatever background colour is picked.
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
    // The chosen colour becomes the label's background, which is where editedLegend reads the
    // colour back from.
    connect(picker, &ColourPicker::colourChosen, preview,
            [preview](Colorref colour) { SetBackgroundColour(preview, colour); });

    // preview(n), picker(n) and editBox(n) read these arrays with at(n - 1), so an n outside 1..8
    // throws.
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
    m_kindsButton = new QPushButton(QStringLiteral("假别(&K)…"), this);
    Place(m_kindsButton, QStringLiteral("buttonKinds"), QRect(QPoint(32, 271), ButtonSize));
    m_kindsButton->setToolTip(QStringLiteral("添加、修改或删除各类别的假别（如年假、病假）"));
    connect(m_kindsButton, &QPushButton::clicked, this, &LegendWindow::openLeaveKinds);
    connect(m_saveButton, &QPushButton::clicked, this, &LegendWindow::SaveLegend);
    connect(m_cancelButton, &QPushButton::clicked, this, &LegendWindow::CancelLegend);
    SetWindowKeys(this, m_saveButton, [this] { CancelLegend(); });
}

// The editor starts from the legend the book holds, which every window shows.
void LegendWindow::fillFromBook()
{
    // The pickers and edit boxes are filled from the previews rather than from `legend`, so all
    // three agree with what each preview shows. Setting the edit box text fires textChanged, which
    // sets the same caption on the preview again.
    const LegendEntries& legend = m_book.legend();
    for (int n = 1; n <= LegendCount; ++n)
        SetBackgroundColour(preview(n), legend[std::size_t(n - 1)].colour);
    for (int n = 1; n <= LegendCount; ++n)
        preview(n)->setText(legend[std::size_t(n - 1)].caption);
    for (int n = 1; n <= LegendCount; ++n)
        picker(n)->setColour(BackgroundColour(preview(n)));
    for (int n = 1; n <= LegendCount; ++n)
        editBox(n)->setText(preview(n)->text());
}

// Reads only the preview labels. The pickers and edit boxes feed them through the live
// connections.
LegendEntries LegendWindow::editedLegend() const
{
    LegendEntries legend;
    for (int n = 1; n <= LegendCount; ++n)
        legend[std::size_t(n - 1)] = {preview(n)->text(), BackgroundColour(preview(n))};
    return legend;
}

// A legend changed meanwhile elsewhere is shown in the main window; the user chooses whether this
// one replaces it.
bool LegendWindow::WriteLegendRows(QString* error)
{
    // On a conflict, storeLegend has already reread the legend, so the book and the main window
    // now show the other change.
    bool conflict = false;
    if (m_book.storeLegend(editedLegend(), &conflict, error))
        return true;
    if (!conflict)
        return false;
    if (!platform::askYesNo(
            this, QStringLiteral("图例已在另一台电脑或另一个窗口中被修改，主窗口现在显示修改后的图例。\n"
                                 "是否仍用您的修改替换它？选“否”则放弃您的修改。"))) {
        // Refilling from the book drops the edits and shows the legend that was just read.
        fillFromBook();
        return Fail(error, QStringLiteral("已放弃您的修改"));
    }
    // The book's legend is now the freshly read one, so this second try is compared against it and
    // replaces it. Any conflict on this try is not reported separately.
    return m_book.storeLegend(editedLegend(), nullptr, error);
}

// Writes pictures 1..8 from the painted previews, and picture 0 is not touched. A failure is
// collected rather than stopping the loop, and the reasons are joined one per line.
bool LegendWindow::CaptureLegendImages(QString* error)
{
    QStringList failures;
    for (int n = 1; n <= LegendCount; ++n) {
        const QString path = LegendImagePath(m_dataFolder, n);
        QString reason;
        if (!platform::Files::instance().writePrivate(path, platform::captureBmp24(preview(n)), &reason))
            failures.append(path + QStringLiteral(": ") + reason);
    }
    return failures.isEmpty() ? true : Fail(error, failures.join(u'\n'));
}

// The rows are stored before the pictures. When the capture fails, the legend is already saved and
// the window stays open, so Save can be pressed again.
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

LeaveKindsWindow* LegendWindow::openLeaveKinds()
{
    // The kinds are stored as they are edited: their window outlives this one.
    QWidget* owner = parentWidget() ? parentWidget() : this;
    return ShowSingleWindow<LeaveKindsWindow>(*owner, m_book, m_session, owner);
}

// `parent` is dereferenced and must not be null.
LegendWindow* OpenLegendEditor(AttendanceBook& book, const Session& session, const QString& dataFolder,
                               QWidget* parent)
{
    return ShowSingleWindow<LegendWindow>(*parent, book, session, dataFolder, parent);
}

void AttachLegendEditor(MainWindow& window)
{
    // Like the legend strip, the menu item opens the editor before anyone has logged in too.
    QAction* action = AddMenuAction(window, QStringLiteral("menuSettings"), QStringLiteral("actionLegend"),
                                    QStringLiteral("图例…"));
    // The book, session and data folder are looked up at each trigger, so an editor opened after a
    // change of book uses the current ones.
    QObject::connect(action, &QAction::triggered, &window, [&window] {
        OpenLegendEditor(*window.book(), window.session(), window.places().dataFolder, &window);
    });
    for (int n = 1; n <= LegendCount; ++n) {
        QObject::connect(
            window.legendLabel(n), &ClickableLabel::pressed, &window, [&window](Qt::MouseButton button) {
                // Only left and right presses open the editor, and other buttons are ignored.
                if (button == Qt::LeftButton || button == Qt::RightButton)
                    OpenLegendEditor(*window.book(), window.session(), window.places().dataFolder, &window);
            });
    }
}

} // namespace vantrel
