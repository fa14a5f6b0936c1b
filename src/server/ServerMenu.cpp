/*
 * Adds 连接服务器… and 使用本地文件 to the 文件 menu and keeps its items enabled to fit the open book. The
 * fitting runs whenever the menu is about to show and whenever the book switches, so items added
 * by other code are covered too. Going back to the local file switches the book first, then
 * rewrites the server settings so that start-up opens the local file.
 */
#include "server/ServerMenu.h"

#include "app/MainWindow.h"
#include "app/MenuActions.h"
#include "app/OwnedWindows.h"
#include "backup/BookTools.h"
#include "model/AttendanceBook.h"
#include "platform/MessageBox.h"
#include "server/ConnectServerWindow.h"
#include "server/ServerSettings.h"
#include "server/ServerSwitch.h"
#include "store/StoreEngine.h"

#include <QAction>
#include <QMenu>

namespace vantrel
{
namespace
{

// Names are looked up each time the menu is fitted; a name with no action is skipped.
const QStringList LocalFileActions = {QStringLiteral("actionBackupNow"), QStringLiteral("actionRestore"),
                                      QStringLiteral("actionMigrateToServer")};
const QStringList ServerActions = {QStringLiteral("actionUseLocalFile"),
                                   QStringLiteral("actionExportToFile")};

QAction* newAction(QMenu* menu, const QString& text, const QString& objectName)
{
    auto* action = new QAction(text, menu);
    action->setObjectName(objectName);
    return action;
}

// Goes back to the local database file and makes start-up open it again.
void useLocalFile(MainWindow& window)
{
    QString error;
    // A failed switch leaves the server book open and the settings untouched.
    if (!SwitchToLocalFile(window.bookTools(), nullptr, &error)) {
        platform::showNotice(&window, QStringLiteral("无法改用本机的考勤数据库文件：\n%1\n\n"
                                                     "服务器上的考勤簿仍然打开。")
                                          .arg(error));
        return;
    }
    const QString settings = ServerSettingsFile(window.places().configFolder);
    // If the rewrite fails after a successful switch, the local file stays open, but the next
    // start connects to the server again.
    if (!ForgetServerAtStartUp(settings, &error))
        platform::showNotice(&window, QStringLiteral("已改用本机的考勤数据库文件，但服务器设置没有改写，"
                                                     "下次启动仍会连接服务器：\n%1")
                                          .arg(error));
}

} // namespace

void AttachServerMenu(MainWindow& window)
{
    QMenu* file = window.menu(QStringLiteral("menuFile"));
    if (!file)
        return;
    QAction* connectServer =
        newAction(file, QStringLiteral("连接服务器…"), QStringLiteral("actionConnectServer"));
    QAction* localFile =
        newAction(file, QStringLiteral("使用本地文件"), QStringLiteral("actionUseLocalFile"));
    // Above the separator that sets 退出 apart.
    const QList<QAction*> actions = file->actions();
    QAction* before = nullptr;
    // The first separator in the menu is taken as the one before 退出; with no separator, `before`
    // stays null and the items are appended.
    for (QAction* entry : actions) {
        if (entry->isSeparator()) {
            before = entry;
            break;
        }
    }
    file->insertActions(before, {connectServer, localFile});
    QObject::connect(connectServer, &QAction::triggered, &window,
                     [&window] { ShowSingleWindow<ConnectServerWindow>(window, window.bookTools()); });
    QObject::connect(localFile, &QAction::triggered, &window, [&window] { useLocalFile(window); });
    // Fitting the menu as it opens also covers items added after this function ran.
    QObject::connect(file, &QMenu::aboutToShow, &window, [&window] { FitFileMenuToBook(window); });
    QObject::connect(window.book(), &AttendanceBook::switched, &window,
                     [&window] { FitFileMenuToBook(window); });
}

void FitFileMenuToBook(MainWindow& window)
{
    // Any engine other than Postgres counts as the local file.
    const bool onServer = window.book()->engine() == StoreEngine::Postgres;
    const auto enable = [&window](const QStringList& names, bool on) {
        for (const QString& name : names) {
            // findChild searches recursively by default, so actions parented to the menu are found
            // through the window.
            if (auto* action = window.findChild<QAction*>(name))
                FitActionToBook(window, action, on);
        }
    };
    enable(LocalFileActions, !onServer);
    enable(ServerActions, onServer);
}

} // namespace vantrel
