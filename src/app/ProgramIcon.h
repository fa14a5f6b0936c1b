#pragma once

#include <QIcon>
#include <QImage>

namespace vantrel
{

// The program's identity for the desktop: the launcher's file name (also the Wayland app id).
inline const QString DesktopFileName = QStringLiteral("org.vantrel.Vantrel");

// The program's icon, a calendar page with a tick, drawn at `size` pixels square.
QImage DrawProgramIcon(int size);
// The icon at the sizes a desktop uses, each drawn when first asked for.
QIcon ProgramIcon();

// Sets the icon of every window and the name that ties the windows to the launcher.
void SetProgramIdentity();

} // namespace vantrel
