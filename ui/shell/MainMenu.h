#pragma once
// The main window's menu bar as its template lays it out, with the Edit menu
// between File and Tools and each command's shortcut.

#include <unordered_map>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace korvex {

struct MainMenu {
    QMenuBar* bar = nullptr;
    QAction* help = nullptr;  // the Help menu, before which others may go
    QMenu* file = nullptr;    // the File menu, where the recent files go
    std::unordered_map<int, QAction*> commands;  // each item, by its command id
};

// Builds the menu bar on window; whoever runs a command connects its item's
// action, and nothing else runs it: a button triggers the item it stands for.
MainMenu BuildMainMenu(QWidget* window, QMenu* editMenu);

// F10 in window goes to the menu bar, opening its first menu, as on the
// desktop.
void GoToMenuBarOnF10(QWidget* window, QMenuBar* bar);

// The menu command a button of the window stands for (Open, Save, Upgrade,
// Dump); any other id as it is.
int MenuCommandOf(int id);

} // namespace korvex
