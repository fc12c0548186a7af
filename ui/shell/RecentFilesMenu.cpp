#include "ui/shell/RecentFilesMenu.h"

#include "app/Settings.h"
#include "ui/widgets/AccessKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace korvex {
namespace {

// A file name as a menu shows it: an '&' in it is a letter, not a key.
QString MenuText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

RecentFilesMenu::RecentFilesMenu(QMenu* fileMenu, QAction* before, Settings& settings, Chosen chosen)
    : QObject(fileMenu), menu_(new QMenu(QStringLiteral("Recent files"), fileMenu)), settings_(settings),
      chosen_(std::move(chosen))
{
    menu_->setToolTipsVisible(true);
    fileMenu->insertMenu(before, menu_);
    connect(menu_, &QMenu::aboutToShow, this, [this] { Show(); });
    Show();
}

void RecentFilesMenu::Show()
{
    // The entries go later, not now: Show may run while one of them is
    // still being triggered.
    for (QAction* old : menu_->actions()) {
        menu_->removeAction(old);
        old->deleteLater();
    }
    const QStringList& recent = settings_.RecentFiles();
    for (const QString& path : recent) {
        const QFileInfo file(path);
        // Two images of one name are told apart by their folders.
        bool sameName = false;
        for (const QString& other : recent)
            sameName = sameName || (other != path && QFileInfo(other).fileName() == file.fileName());
        QString text = MenuText(file.fileName());
        if (sameName)
            text += QStringLiteral(" (%1)").arg(MenuText(QDir::toNativeSeparators(file.absolutePath())));
        QAction* action = menu_->addAction(text);
        action->setData(path);
        const QString folder = QDir::toNativeSeparators(file.absolutePath());
        if (file.exists()) {
            action->setToolTip(folder);
        } else {
            action->setEnabled(false);
            action->setToolTip(QStringLiteral("No longer in %1").arg(folder));
        }
        connect(action, &QAction::triggered, this, [this, path] { chosen_(path); });
    }
    if (recent.isEmpty())
        menu_->addAction(QStringLiteral("No recent files"))->setEnabled(false);
    menu_->addSeparator();
    QAction* clear = menu_->addAction(QStringLiteral("Clear recent files"));
    clear->setEnabled(!recent.isEmpty());
    connect(clear, &QAction::triggered, this, [this] {
        settings_.ClearRecentFiles();
        settings_.Save();
        Show();
    });
    GiveAccessKeys(menu_);
}

} // namespace korvex
