#include "server/ServerMenu.h"

#include "app/MainWindow.h"
#include "app/OwnedWindows.h"
#include "server/ConnectServerWindow.h"

#include <QAction>
#include <QMenu>

namespace vantrel
{

void AttachServerMenu(MainWindow& window)
{
    QMenu* file = window.menu(QStringLiteral("menuFile"));
    if (!file)
        return;
    auto* action = new QAction(QStringLiteral("连接服务器…"), file);
    action->setObjectName(QStringLiteral("actionConnectServer"));
    // Above the separator that sets 退出 apart.
    const QList<QAction*> actions = file->actions();
    QAction* before = nullptr;
    for (QAction* entry : actions) {
        if (entry->isSeparator()) {
            before = entry;
            break;
        }
    }
    file->insertAction(before, action);
    QObject::connect(action, &QAction::triggered, &window,
                     [&window] { ShowSingleWindow<ConnectServerWindow>(window); });
}

} // namespace vantrel
