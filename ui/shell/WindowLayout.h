#pragma once
// The main window as the user left it last time: its place and size, put
// inside the screen it now has (a window last seen on a second monitor opens
// on the first, whole), maximised if it was; the split between the tree and
// the list; the TV/Radio tab; each list's columns (ColumnFitting keeps them);
// the previews' sizes. All of it goes into
// the settings when the window closes. View → "Reset layout" puts every size
// and column back as Korvex first lays them out, so that a layout gone wrong
// never needs the settings file deleted by hand.

#include <cstdint>

class QAction;
class QMenuBar;
class QTabBar;
class QWidget;

namespace korvex {

class ColumnFitting;
class Settings;
class SideBySideSplit;

class WindowLayout {
public:
    struct Parts {
        QWidget* window;
        QWidget* tree;       // left of the split
        QWidget* list;       // right of it, with the find field above it
        QWidget* findField;
        QTabBar* kindTabs;
        std::uint32_t* radioMode;  // the list state's tab, set with the tab strip
        ColumnFitting* columns;
    };

    // Puts the split between the tree and the list, while the window has its
    // template's size.
    WindowLayout(Settings& settings, Parts parts);

    // Adds the View menu to bar, before `before`.
    void AddMenu(QMenuBar* bar, QAction* before);
    // Once the window is laid out at its template's size and centred: the
    // place, size, tab and previews' sizes the user left.
    void Restore();
    // Takes the layout into the settings and writes them.
    void Remember();
    // Every size and column back to the defaults, now and at the next start.
    void Reset();

private:
    Settings& settings_;
    Parts parts_;
    SideBySideSplit* split_;  // a child of the window's area
    int treeWidth_;           // the tree's width as the template lays it out
    bool restored_ = false;
};

} // namespace korvex
