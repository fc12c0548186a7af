#pragma once
// A window drawn while minimised shows its icon, centred, on the window's
// ground: where a desktop draws a minimised window's face from the window
// itself, it shows what the taskbar shows.

class QIcon;
class QWidget;

namespace korvex {

void PaintMinimisedIcon(QWidget& window, const QIcon& icon);

} // namespace korvex
