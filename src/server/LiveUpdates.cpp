#include "server/LiveUpdates.h"

#include "app/MainWindow.h"
#include "backup/RestoreFlow.h"
#include "model/AttendanceBook.h"
#include "server/LiveLink.h"
#include "server/ServerMenu.h"
#include "server/ServerUrl.h"

#include <QLabel>

namespace vantrel
{
namespace
{

const QString LinkName = QStringLiteral("liveLink");

void showStatus(MainWindow& window, const QString& text, bool fault)
{
    QLabel* status = window.statusLabel();
    status->setText(text);
    status->setStyleSheet(fault ? QStringLiteral("color: #c00000;") : QString());
}

void applyChange(MainWindow& window, const ChangeNotice& notice)
{
    AttendanceBook* book = window.book();
    if (!book || AnnounceChange(*book, notice))
        return;
    if (notice.kind == BookChange::Legend)
        book->reloadLegend(nullptr);
    else
        ReloadWindows(window); // the roster or the welcome settings
}

} // namespace

QString ConnectedStatusText(const ServerAddress& address)
{
    return QStringLiteral("服务器：%1/%2").arg(address.host, address.database);
}

QString LostStatusText()
{
    return QStringLiteral("与服务器的连接已断开，正在重新连接…此时的修改不会保存。");
}

LiveLink* LiveLinkOf(MainWindow& window)
{
    return window.findChild<LiveLink*>(LinkName, Qt::FindDirectChildrenOnly);
}

void StopLiveUpdates(MainWindow& window)
{
    delete LiveLinkOf(window);
    showStatus(window, QString(), false);
}

void StartLiveUpdates(MainWindow& window, const ServerAddress& address)
{
    delete LiveLinkOf(window);
    FitFileMenuToBook(window);
    auto* link = new LiveLink(window.connection(), address, &window);
    link->setObjectName(LinkName);
    QObject::connect(link, &LiveLink::changed, &window,
                     [&window](const ChangeNotice& notice) { applyChange(window, notice); });
    QObject::connect(link, &LiveLink::connectionLost, &window,
                     [&window] { showStatus(window, LostStatusText(), true); });
    QObject::connect(link, &LiveLink::reconnected, &window, [&window, address] {
        // Changes made elsewhere meanwhile were not announced: everything is read anew.
        window.records().bind(window.connection());
        ReloadWindows(window);
        showStatus(window, ConnectedStatusText(address), false);
    });
    QString error;
    if (link->start(&error))
        showStatus(window, ConnectedStatusText(address), false);
    else
        showStatus(window,
                   QStringLiteral("服务器：%1（其他电脑的修改不会自动显示：%2）")
                       .arg(ServerAddressText(address), error),
                   true);
}

} // namespace vantrel
