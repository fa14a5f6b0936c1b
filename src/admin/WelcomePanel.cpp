#include "admin/WelcomePanel.h"

#include "admin/RoleGate.h"
#include "admin/WelcomeSettings.h"
#include "admin/WelcomeWindow.h"
#include "app/Controls.h"
#include "app/MainWindow.h"
#include "app/PpmPicture.h"
#include "help/HelpWindow.h"
#include "model/AttendanceBook.h"
#include "model/Session.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"
#include "store/AttendanceDb.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace vantrel
{
namespace
{

struct LinkPlace {
    const char* picture; // resource of the picture beside the link (plain pixels: nothing to inflate)
    QRect pictureGeometry;
    QRect linkGeometry;
    const char16_t* caption;
};

const LinkPlace LinkPlaces[WelcomeSettings::LinkCount] = {
    {":/admin/feed.ppm", QRect(37, 227, 16, 16), QRect(53, 228, 82, 19), u"软件使用帮助"},
    {":/admin/page.ppm", QRect(187, 230, 12, 13), QRect(199, 228, 82, 19), u"访问软件主页"},
    {":/admin/more.ppm", QRect(325, 231, 41, 11), QRect(367, 228, 80, 19), u"查看更多软件"},
};

const QColor LinkColour(0x06, 0x45, 0xad);
const QColor NextStepColour(0xb0, 0x4a, 0x00);

// The welcome text's place, and below it the next step's, above the links.
const QRect WelcomeTextGeometry(37, 72, 422, 118);
const QRect NextStepGeometry(37, 190, 422, 36);

QString nextStepText(bool rosterEmpty)
{
    if (rosterEmpty)
        return QStringLiteral("下一步：点击左下方的“编辑名单”添加员工，然后在左侧名单中选择员工记录考勤。"
                              "按 F1 查看使用帮助。");
    return QStringLiteral("下一步：在左侧名单中点击一位员工，逐日记录考勤；或按 Ctrl+T 打开全员考勤表"
                          "（查看 → 全员考勤表），一次标记全体员工。按 F1 查看使用帮助。");
}

// The dynamic property of the carrier link that holds the address it opens.
constexpr const char* AddressProperty = "address";

enum Link { HelpLink = 1, HomePageLink = 2, MoreSoftwareLink = 3 };

// The address link n opens: the help page is written to the data folder first.
QUrl linkAddress(int n, const QString& dataFolder, QWidget* parent)
{
    if (n == HomePageLink)
        return QUrl(HomePageAddress);
    if (n == MoreSoftwareLink)
        return QUrl(MoreSoftwareAddress);
    QString error;
    const QString path = WriteHelpPage(dataFolder, &error);
    if (path.isEmpty()) {
        platform::showNotice(
            parent, QStringLiteral("无法写入帮助页面 %1%2\n%3").arg(dataFolder, HelpPageFileName, error));
        return {};
    }
    return QUrl::fromLocalFile(path);
}

// Blue and underlined, as links are drawn (a palette and a font: no style sheet to parse).
void showAsLink(QLabel* link)
{
    QPalette palette = link->palette();
    palette.setColor(QPalette::WindowText, LinkColour);
    link->setPalette(palette);
    QFont font = link->font();
    font.setUnderline(true);
    link->setFont(font);
}

void showLinks(WelcomePanel* panel, const WelcomeSettings& settings)
{
    for (int n = 1; n <= WelcomeSettings::LinkCount; ++n)
        panel->setLinkShown(n, settings.linkShown[std::size_t(n - 1)]);
}

void openSettingsWindow(MainWindow& window)
{
    if (!window.book())
        return; // no database to hold the settings
    QPointer<WelcomeWindow> settings = new WelcomeWindow(*window.book(), window.session(), &window);
    settings->exec();
    delete settings;
}

} // namespace

WelcomePanel::WelcomePanel(QWidget* parent) : QFrame(parent)
{
    Place(this, QStringLiteral("外形框1"), QRect(156, 16, 473, 264));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);

    // The product's heading sits 12 pixels below its design place: the legend row stays in front
    // of the panel and would otherwise cover the top of the logo.
    m_settingsButton = new QToolButton(this);
    Place(m_settingsButton, QStringLiteral("图形按钮1"), QRect(31, 24, 48, 48));
    m_settingsButton->setIcon(QIcon(PpmPixmap(QStringLiteral(":/admin/logo.ppm"))));
    m_settingsButton->setIconSize(QSize(48, 48));
    m_settingsButton->setAutoRaise(true);
    m_settingsButton->setCursor(Qt::PointingHandCursor);

    QLabel* name = MakeTransparentLabel(QStringLiteral("透明标签8"), QStringLiteral("Vantrel"),
                                        QRect(91, 34, 248, 32), this);
    QFont nameFont = name->font();
    nameFont.setPixelSize(24);
    nameFont.setBold(true);
    name->setFont(nameFont);
    MakeTransparentLabel(QStringLiteral("透明标签11"), QStringLiteral("单机版"), QRect(347, 38, 80, 32),
                         this);

    m_welcomeText = MakeTransparentLabel(QStringLiteral("透明标签10"), QString(), WelcomeTextGeometry, this);
    m_welcomeText->setTextFormat(Qt::PlainText);
    m_welcomeText->setWordWrap(true);
    setWelcomeText(ShownText(DefaultWelcomeText()));
    m_welcomeText->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_nextStep = MakeTransparentLabel(QStringLiteral("下一步提示"), QString(), NextStepGeometry, this);
    m_nextStep->setTextFormat(Qt::PlainText);
    m_nextStep->setWordWrap(true);
    m_nextStep->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette hintPalette = m_nextStep->palette();
    hintPalette.setColor(QPalette::WindowText, NextStepColour);
    m_nextStep->setPalette(hintPalette);
    m_nextStep->hide();

    for (int n = 1; n <= WelcomeSettings::LinkCount; ++n) {
        const LinkPlace& place = LinkPlaces[n - 1];
        auto* picture = new QLabel(this);
        Place(picture, QStringLiteral("图片框%1").arg(n), place.pictureGeometry);
        picture->setPixmap(PpmPixmap(QString::fromLatin1(place.picture)));
        picture->setScaledContents(true);
        m_linkPictures.append(picture);

        auto* link = new ClickableLabel(QString::fromUtf16(place.caption), this);
        Place(link, QStringLiteral("超级链接框%1").arg(n), place.linkGeometry);
        link->setCursor(Qt::PointingHandCursor);
        showAsLink(link);
        m_links.append(link);
    }

    m_addressCarrier = new QLabel(this);
    Place(m_addressCarrier, QStringLiteral("超级链接框Q1"), QRect(276, 192, 48, 24));
    m_addressCarrier->hide();

    // Ends the program at once when it fires; nothing starts it.
    m_endTimer = new QTimer(this);
    m_endTimer->setObjectName(QStringLiteral("结束时钟"));
    connect(m_endTimer, &QTimer::timeout, qApp, &QApplication::quit);
}

void WelcomePanel::setLinkShown(int n, bool shown)
{
    linkPicture(n)->setVisible(shown);
    link(n)->setVisible(shown);
}

void WelcomePanel::setWelcomeText(const QString& text)
{
    m_welcomeText->setText(text);
}

void WelcomePanel::openAddress(const QUrl& address)
{
    m_addressCarrier->setProperty(AddressProperty, address);
    // Where no browser takes the help page, the program's own help window shows it.
    if (!platform::Shell::instance().openUrl(m_addressCarrier->property(AddressProperty).toUrl()) &&
        address.isLocalFile())
        OpenHelp(this, HelpSection::FirstStart);
}

void LoadWelcomePanel(MainWindow& window)
{
    AttendanceBook* book = window.book();
    if (!book)
        return;
    // The book read the settings with everything else. An empty stored text shows the built-in
    // one; settings that could not be read show as a missing record does: the built-in text, no link.
    const WelcomeSettings& settings = book->welcome();
    WelcomePanel* panel = window.welcomePanel();
    panel->setWelcomeText(settings.text.isEmpty() ? ShownText(DefaultWelcomeText()) : settings.text);
    showLinks(panel, settings);
}

void AttachWelcomePanel(MainWindow& window)
{
    WelcomePanel* panel = window.welcomePanel();
    const auto showNextStep = [&window, panel] {
        const bool loggedIn = window.session().isLoggedIn();
        panel->nextStep()->setText(nextStepText(!window.book() || window.book()->roster().isEmpty()));
        panel->nextStep()->setVisible(loggedIn);
    };
    QObject::connect(&window.session(), &Session::loggedInChanged, panel, showNextStep);
    if (window.book())
        QObject::connect(window.book(), &AttendanceBook::rosterChanged, panel, showNextStep);
    showNextStep();
    QObject::connect(panel->settingsButton(), &QToolButton::clicked, panel,
                     [&window] { openSettingsWindow(window); });
    // The settings are an administrator's once someone has logged in; before that anyone's.
    FollowRole(panel->settingsButton(), window.session(), Action::Options, BeforeLogin::Open);
    if (AttendanceBook* book = window.book()) {
        // Settings just stored, here or by another PC, show as stored: an empty text too, until
        // the next start shows the built-in one.
        QObject::connect(book, &AttendanceBook::welcomeChanged, panel, [book, panel] {
            panel->setWelcomeText(book->welcome().text);
            showLinks(panel, book->welcome());
        });
    }
    for (int n = 1; n <= WelcomeSettings::LinkCount; ++n) {
        QObject::connect(panel->link(n), &ClickableLabel::pressed, panel,
                         [&window, panel, n](Qt::MouseButton button) {
                             if (button != Qt::LeftButton)
                                 return;
                             const QUrl address = linkAddress(n, window.places().dataFolder, panel->window());
                             if (address.isValid())
                                 panel->openAddress(address);
                         });
    }
}

} // namespace vantrel
