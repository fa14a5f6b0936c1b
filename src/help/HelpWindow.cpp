#include "help/HelpWindow.h"

#include "app/MainWindow.h"
#include "app/OwnedWindows.h"
#include "app/WindowFit.h"
#include "model/AttendanceBook.h"

#include <QApplication>
#include <QShortcut>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace vantrel
{
namespace
{

const QUrl HelpPage(QStringLiteral("qrc:/help/help.html"));
const QSize HelpSize(820, 640);
const QString SizeOption = QStringLiteral("help_window");

// The window that owns every other (the one without a parent); while a modal window is open, that
// one, so that the help takes input beside it.
QWidget* helpOwner(QWidget* from)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    QWidget* top = from->window();
    while (top->parentWidget())
        top = top->parentWidget()->window();
    return top;
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("使用帮助"));
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(false);
    m_browser->setSource(HelpPage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    FitWindow(this, HelpSize);
}

void HelpWindow::showSection(const QString& section)
{
    m_section = section;
    m_browser->scrollToAnchor(section);
}

HelpWindow* OpenHelp(QWidget* from, const QString& section)
{
    QWidget* owner = helpOwner(from);
    HelpWindow* help = BringShownWindowToFront<HelpWindow>(*owner);
    if (!help) {
        help = new HelpWindow(owner);
        // Over the main window this PC's settings keep its size for the next time.
        if (auto* main = qobject_cast<MainWindow*>(owner); main && main->book())
            RememberWindowSize(help, main->localSettings(), *main->book(), SizeOption, HelpSize);
        help->show();
    }
    help->showSection(section);
    // Once the page is laid out at the window's size, the section's heading is scrolled to again.
    QTimer::singleShot(0, help, [help, section] { help->showSection(section); });
    return help;
}

void AddHelpKey(QWidget* window, const QString& section)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setObjectName(QStringLiteral("helpKey"));
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, [window, section] { OpenHelp(window, section); });
}

} // namespace vantrel
