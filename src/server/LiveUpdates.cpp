/*
 * Ties a LiveLink to the book's life and shows what it says in `status`. Each time the book
 * switches and is open on a Postgres server, startLink replaces any link with a new one parented
 * to `owner`. When the book is closing, stopLink deletes the link before the connection goes. The
 * link's signals set the label (red on a fault) and make the book reread what AnnounceChange did
 * not handle. LiveLinkOf finds the link only through its object name among the owner's direct
 * children.
 */
#include "server/LiveUpdates.h"

#include "model/AttendanceBook.h"
#include "server/LiveLink.h"
#include "server/ServerUrl.h"

#include <QLabel>

namespace vantrel
{
namespace
{

// LiveLinkOf looks the link up by this object name, so only a link named by startLink is found.
const QString LinkName = QStringLiteral("liveLink");

void showStatus(QLabel* status, const QString& text, bool fault)
{
    status->setText(text);
    // An empty style sheet drops the red of an earlier fault.
    status->setStyleSheet(fault ? QStringLiteral("color: #c00000;") : QString());
}

void applyChange(AttendanceBook& book, const ChangeNotice& notice)
{
    // AnnounceChange gets the first try; only when it returns false does the book reread, the
    // legend alone or, for any other kind, everything through reload().
    if (AnnounceChange(book, notice))
        return;
    if (notice.kind == BookChange::Legend)
        book.reloadLegend(nullptr);
    else
        book.reload(); // the roster or the welcome settings
}

void stopLink(QLabel* status, QObject& owner)
{
    // Deleting a null pointer does nothing, so this also holds for a local-file book that never
    // had a link.
    delete LiveLinkOf(owner);
    showStatus(status, QString(), false);
}

void startLink(AttendanceBook& book, QLabel* status, QObject& owner, const ServerAddress& address)
{
    // A switch from one server book to another deletes the old link first, so the new one is the
    // child LiveLinkOf finds.
    delete LiveLinkOf(owner);
    auto* link = new LiveLink(book, &owner);
    link->setObjectName(LinkName);
    // With the book as context object, the connection ends if the book is destroyed before the
    // link.
    QObject::connect(link, &LiveLink::changed, &book,
                     [&book](const ChangeNotice& notice) { applyChange(book, notice); });
    QObject::connect(link, &LiveLink::connectionLost, status,
                     [status] { showStatus(status, LostStatusText(), true); });
    // The book has read everything anew by then (changes made meanwhile were not announced).
    QObject::connect(link, &LiveLink::reconnected, status,
                     [status, address] { showStatus(status, ConnectedStatusText(address), false); });
    QString error;
    // On refusal the link object stays and the label, in red, names the server and the driver's
    // reason.
    if (link->start(&error))
        showStatus(status, ConnectedStatusText(address), false);
    else
        showStatus(status,
                   QStringLiteral("服务器：%1（其他电脑的修改不会自动显示：%2）")
                       .arg(ServerAddressText(address), error),
                   true);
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

LiveLink* LiveLinkOf(QObject& owner)
{
    return owner.findChild<LiveLink*>(LinkName, Qt::FindDirectChildrenOnly);
}

void FollowBookWithLiveLink(AttendanceBook& book, QLabel* status, QObject& owner)
{
    // The link listens on the book's connection: it goes before the connection is let go of.
    QObject::connect(&book, &AttendanceBook::closing, &owner, [status, &owner] { stopLink(status, owner); });
    QObject::connect(&book, &AttendanceBook::switched, &owner, [&book, status, &owner] {
        // server() is checked before it is dereferenced for the address.
        if (book.isOpen() && book.engine() == StoreEngine::Postgres && book.server())
            startLink(book, status, owner, *book.server());
    });
}

} // namespace vantrel
