#include "ui/shell/MainMenu.h"

#include "res/ResourceIds.h"
#include "res/Templates.h"
#include "ui/shell/WindowKeys.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace korvex {

MainMenu BuildMainMenu(QWidget* window, QMenu* editMenu)
{
    MainMenu built{new QMenuBar(window), nullptr, nullptr, {}};
    for (const res::PopupTemplate& popup : res::MainMenuTemplate()) {
        // The Edit menu stands between File and Tools.
        if (popup.title == QStringLiteral("Tools"))
            built.bar->addMenu(editMenu);
        QMenu* menu = built.bar->addMenu(popup.title);
        if (popup.title == QStringLiteral("Help"))
            built.help = menu->menuAction();
        if (popup.title == QStringLiteral("File"))
            built.file = menu;
        for (const res::MenuItemTemplate& item : popup.items) {
            QAction* action = menu->addAction(item.text);
            action->setData(item.commandId);
            action->setShortcut(CommandShortcut(item.commandId));
            built.commands[item.commandId] = action;
        }
    }
    return built;
}

int MenuCommandOf(int id)
{
    switch (id) {
    case res::IDC_OPEN: return res::ID_FILE_OPEN;
    case res::IDC_SAVE: return res::ID_FILE_SAVE;
    case res::IDC_UPGRADE: return res::ID_TOOLS_UPGRADE;
    case res::IDC_DUMP: return res::ID_TOOLS_DUMP;
    default: return id;
    }
}

void GoToMenuBarOnF10(QWidget* window, QMenuBar* bar)
{
    auto* toMenuBar = new QShortcut(QKeySequence(Qt::Key_F10), window);
    QObject::connect(toMenuBar, &QShortcut::activated, bar, [bar] {
        if (!bar->actions().isEmpty())
            bar->setActiveAction(bar->actions().first());
    });
}

} // namespace korvex
