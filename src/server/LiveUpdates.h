#pragma once

// What the main window does with the live link of a server book: another PC's changes appear in
// every open window, and the status area says when the server cannot be reached.

#include "store/ServerAddress.h"

namespace vantrel
{

class LiveLink;
class MainWindow;

// Starts the live link on the program's connection (open on the server at `address`), replacing
// any earlier one, and shows the server in the status area.
void StartLiveUpdates(MainWindow& window, const ServerAddress& address);

// Ends the live link and empties the status area (the book is let go of).
void StopLiveUpdates(MainWindow& window);

// The live link of the window's server book; null while the book is the local file.
LiveLink* LiveLinkOf(MainWindow& window);

// The texts of the status area.
QString ConnectedStatusText(const ServerAddress& address);
QString LostStatusText();

} // namespace vantrel
