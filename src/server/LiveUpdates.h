#pragma once

// The live link of a server book: another PC's changes appear in every open window, and the status
// area says when the server cannot be reached. It follows the book: the link starts whenever the
// book opens on a server and ends whenever the book lets go of its connection.

#include "store/ServerAddress.h"

class QLabel;
class QObject;

namespace vantrel
{

class AttendanceBook;
class LiveLink;

// Keeps a live link, owned by `owner`, on `book` while it is open on a server, shown in `status`.
void FollowBookWithLiveLink(AttendanceBook& book, QLabel* status, QObject& owner);

// The live link `owner` holds for its server book; null while the book is the local file.
LiveLink* LiveLinkOf(QObject& owner);

// The texts of the status area.
QString ConnectedStatusText(const ServerAddress& address);
QString LostStatusText();

} // namespace vantrel
