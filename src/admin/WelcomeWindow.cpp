/*
 * Builds a fixed-size modal dialog holding a text box and one check box per welcome-panel link,
 * then fills it with the book's stored welcome settings. Those settings are also kept as the state
 * the edits began from. Saving hands both that starting state and the edited settings to the book,
 * which stores them only if the stored ones have not changed meanwhile. On such a change the user
 * either discards the edits or stores them over the other settings. Closing without saving always
 * asks first.
 */
#include "admin/WelcomeWindow.h"

#include "admin/RoleGate.h"
#include "admin/WelcomeSettings.h"
#include "app/Controls.h"
#include "app/WindowKeys.h"
#include "help/HelpWindow.h"
#include "model/AttendanceBook.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

namespace vantrel
{
namespace
{

// Outer size, border and caption included: ClientSizeOf turns 520×372 into a 514×341 client area.
const QSize WindowSize(520, 372);
// Asked only when the store reports a conflict; answering no closes the window and drops the
// edits.
const QString ChangedElsewhereQuestion =
    QStringLiteral("欢迎界面设置已在另一台电脑上被修改，欢迎界面现在显示修改后的设置。\n"
                   "是否仍用您的修改替换它？选“否”则放弃您的修改。");
const QString BadgePicture = QStringLiteral(":/admin/contact.png");

// Design position and caption of one link check box; entry n-1 belongs to link n and to
// linkShown[n-1].
struct CheckPlace {
    QRect geometry;
    const char16_t* caption;
};

constexpr CheckPlace CheckPlaces[WelcomeSettings::LinkCount] = {
    {QRect(19, 253, 88, 19), u"软件使用帮助"},
    {QRect(136, 254, 88, 19), u"访问软件主页"},
    {QRect(256, 256, 112, 16), u"查看更多软件"},
};

// The label is owned by `parent`; its picture is stretched to fill the given geometry.
QLabel* makeBadge(const QString& objectName, const QRect& geometry, QWidget* parent)
{
    auto* badge = new QLabel(parent);
    Place(badge, objectName, geometry);
    badge->setPixmap(QPixmap(BadgePicture, "PNG"));
    badge->setScaledContents(true);
    return badge;
}

} // namespace

// The controls must exist before the role gating and showSettings run, since both reach them
// through the members.
WelcomeWindow::WelcomeWindow(AttendanceBook& book, const Session& session, QWidget* parent)
    : QDialog(parent), m_book(book)
{
    setObjectName(QStringLiteral("WelcomeWindow"));
    AddHelpKey(this, HelpSection::Welcome);
    setWindowTitle(QStringLiteral("欢迎界面设置"));
    setFixedSize(ClientSizeOf(WindowSize));
    setModal(true);

    buildHeading();
    buildLinkChecks();
    buildButtons();
    // The cancel button is left out of the gating, so the window can always be closed whatever the
    // role.
    QList<QWidget*> edits{m_textEdit, m_saveButton};
    for (QCheckBox* check : std::as_const(m_linkChecks))
        edits.append(check);
    for (QWidget* edit : std::as_const(edits))
        FollowRole(edit, session, Action::Options, BeforeLogin::Open);
    // What cannot be read shows as no text and no link, as a missing record does.
    m_book.reloadWelcome(nullptr);
    // Taken after the reload, so the conflict check in save compares against what this opening
    // actually read.
    m_startedFrom = m_book.welcome();
    showSettings(m_startedFrom);
}

void WelcomeWindow::buildHeading()
{
    makeBadge(QStringLiteral("图片框1"), QRect(19, 16, 29, 18), this);
    MakeTransparentLabel(QStringLiteral("透明标签1"), QStringLiteral("欢迎界面联系方式"),
                         QRect(54, 17, 136, 16), this);
    MakeTransparentLabel(QStringLiteral("透明标签3"),
                         QStringLiteral("(通过自定义设置,让软件打开后显示您公司的信息)"),
                         QRect(178, 17, 316, 16), this);

    auto* frame = new QFrame(this);
    Place(frame, QStringLiteral("外形框1"), QRect(18, 47, 472, 160));
    frame->setFrameShape(QFrame::StyledPanel);

    m_textEdit = new QPlainTextEdit(frame);
    Place(m_textEdit, QStringLiteral("编辑框1"), QRect(8, 12, 454, 138));
    m_textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_textEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void WelcomeWindow::buildLinkChecks()
{
    makeBadge(QStringLiteral("图片框2"), QRect(18, 225, 29, 18), this);
    MakeTransparentLabel(QStringLiteral("透明标签2"), QStringLiteral("欢迎界面其他信息"),
                         QRect(53, 227, 136, 16), this);
    // Counts from 1 because the object names and linkCheck(n) are numbered from 1.
    for (int n = 1; n <= WelcomeSettings::LinkCount; ++n) {
        const CheckPlace& place = CheckPlaces[n - 1];
        auto* check = new QCheckBox(QString::fromUtf16(place.caption), this);
        Place(check, QStringLiteral("选择框%1").arg(n), place.geometry);
        // The design widths fit a smaller check mark: widen so the caption is never cut.
        check->resize(std::max(place.geometry.width(), check->sizeHint().width()), place.geometry.height());
        m_linkChecks.append(check);
    }
}

void WelcomeWindow::buildButtons()
{
    MakeLine(QStringLiteral("进度条1"), QRect(1, 285, 520, 2), this);

    m_saveButton = new QPushButton(QStringLiteral("保存(&S)"), this);
    Place(m_saveButton, QStringLiteral("按钮1"), QRect(287, 300, 96, 24));
    connect(m_saveButton, &QPushButton::clicked, this, &WelcomeWindow::save);

    m_cancelButton = new QPushButton(QStringLiteral("取消(&E)"), this);
    Place(m_cancelButton, QStringLiteral("按钮2"), QRect(394, 300, 96, 24));
    connect(m_cancelButton, &QPushButton::clicked, this, &WelcomeWindow::cancel);
    // Pressing Enter in the dialog triggers save.
    m_saveButton->setDefault(true);
    SetWindowKeys(this, m_saveButton, [this] { cancel(); });
}

void WelcomeWindow::showSettings(const WelcomeSettings& settings)
{
    m_textEdit->setPlainText(settings.text);
    for (int n = 1; n <= WelcomeSettings::LinkCount; ++n)
        linkCheck(n)->setChecked(settings.linkShown[n - 1]);
}

// Reads the controls back in the same order showSettings filled them, so index n-1 always matches
// link n.
WelcomeSettings WelcomeWindow::editedSettings() const
{
    WelcomeSettings settings;
    settings.text = m_textEdit->toPlainText();
    for (int n = 1; n <= WelcomeSettings::LinkCount; ++n)
        settings.linkShown[n - 1] = linkCheck(n)->isChecked();
    return settings;
}

void WelcomeWindow::save()
{
    const WelcomeSettings settings = editedSettings();
    bool conflict = false;
    QString error;
    // The first attempt uses the settings this opening began from as the expected ones; `conflict`
    // tells a change made elsewhere apart from any other failure.
    if (!m_book.storeWelcome(m_startedFrom, settings, &conflict, &error)) {
        if (!conflict) {
            platform::showNotice(this, QStringLiteral("欢迎界面设置未能保存,请重试。\n%1").arg(error));
            return;
        }
        if (!platform::askYesNo(this, ChangedElsewhereQuestion)) {
            // The settings stored elsewhere stay; the panel already shows them.
            reject();
            return;
        }
        // The retry expects the book's current settings, so it overwrites the changed ones; with
        // no conflict pointer, yet another change shows up as an ordinary failure.
        if (!m_book.storeWelcome(m_book.welcome(), settings, nullptr, &error)) {
            // After a failed retry the edits count as starting from the current settings, so the
            // next Save compares against those.
            m_startedFrom = m_book.welcome();
            platform::showNotice(this, QStringLiteral("欢迎界面设置未能保存,请重试。\n%1").arg(error));
            return;
        }
    }
    // The panel follows the book once the settings are stored, so it always shows what is stored.
    QApplication::processEvents();
    accept();
}

// Asks even when nothing was edited.
void WelcomeWindow::cancel()
{
    if (platform::askYesNo(this, QStringLiteral("是否确认退出设置?")))
        reject();
}

} // namespace vantrel
