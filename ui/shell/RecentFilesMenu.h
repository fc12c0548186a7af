#pragma once
// File → "Recent files": the images opened or saved lately, the latest first,
// each by its file name with its folder as the tool tip; one that is no
// longer there is greyed. "Clear recent files" empties the list. The list is
// the settings'; the menu shows it anew each time it opens.

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace korvex {

class Settings;

class RecentFilesMenu final : public QObject {
public:
    using Chosen = std::function<void(const QString& path)>;

    // Adds the submenu to fileMenu, before `before` (at the end when null).
    RecentFilesMenu(QMenu* fileMenu, QAction* before, Settings& settings, Chosen chosen);

    // Lists the recent files as the settings hold them now.
    void Show();

    QMenu* menu() const { return menu_; }

private:
    QMenu* menu_;
    Settings& settings_;
    Chosen chosen_;
};

} // namespace korvex
