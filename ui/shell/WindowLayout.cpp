#include "ui/shell/WindowLayout.h"

#include "app/Settings.h"
#include "res/ResizeAnchors.h"
#include "ui/bulk/PreviewDialog.h"
#include "ui/list/ColumnFitting.h"
#include "ui/widgets/SideBySideSplit.h"

#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QWidget>

#include <algorithm>

namespace korvex {
namespace {

// The rectangle moved, and shrunk where it must be, to lie inside room; the
// top left corner wins, so that the title bar can always be reached.
QRect Inside(QRect rect, const QRect& room)
{
    rect.setSize(rect.size().boundedTo(room.size()));
    rect.moveRight(std::min(rect.right(), room.right()));
    rect.moveBottom(std::min(rect.bottom(), room.bottom()));
    rect.moveLeft(std::max(rect.left(), room.left()));
    rect.moveTop(std::max(rect.top(), room.top()));
    return rect;
}

void CentreOnPrimaryScreen(QWidget* window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

} // namespace

WindowLayout::WindowLayout(Settings& settings, Parts parts)
    : settings_(settings), parts_(parts), treeWidth_(parts.tree->width())
{
    QWidget* area = parts_.tree->parentWidget();
    // The anchors that place the template's controls as the window grows.
    res::ResizeAnchors* anchors = nullptr;
    for (QObject* child : area->children())
        if (auto* found = dynamic_cast<res::ResizeAnchors*>(child))
            anchors = found;
    const QRect tree = parts_.tree->geometry();
    const QRect gap(QPoint(tree.right() + 1, parts_.findField->geometry().top()),
                    QPoint(parts_.list->geometry().left() - 1, tree.bottom()));
    // The tree reaches at least as far as the tab strip above it; the list
    // keeps at least a third of its width.
    const QRect tabs = parts_.kindTabs->geometry();
    split_ = new SideBySideSplit(*anchors, gap, {parts_.tree}, {parts_.list, parts_.findField},
                                 tabs.right() + 1 - tree.left(), parts_.list->width() / 3);
}

void WindowLayout::AddMenu(QMenuBar* bar, QAction* before)
{
    auto* view = new QMenu(QStringLiteral("View"), bar);
    bar->insertMenu(before, view);
    QObject::connect(view->addAction(QStringLiteral("Reset layout")), &QAction::triggered, view, [this] { Reset(); });
}

void WindowLayout::Restore()
{
    restored_ = true;
    QWidget* window = parts_.window;
    const WindowPlacement& placement = settings_.Placement();
    if (placement.normal.isValid()) {
        // The screen the window was on when it still is there, else the
        // first one.
        QScreen* screen = QGuiApplication::screenAt(placement.normal.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        QRect rect(placement.normal.topLeft(), placement.normal.size().expandedTo(window->minimumSize()));
        if (screen)
            rect = Inside(rect, screen->availableGeometry());
        window->resize(rect.size().expandedTo(window->minimumSize()));
        window->move(rect.topLeft());
    }
    if (placement.maximised)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);

    if (settings_.TreeWidth() > 0)
        split_->SetOffset(settings_.TreeWidth() - treeWidth_);
    {
        const QSignalBlocker quiet(parts_.kindTabs);
        parts_.kindTabs->setCurrentIndex(settings_.KindTab());
    }
    *parts_.radioMode = static_cast<std::uint32_t>(std::max(parts_.kindTabs->currentIndex(), 0));

    QHash<QByteArray, QSize>& previews = PreviewSizes();
    previews.clear();
    for (const auto& [key, size] : settings_.DialogSizes())
        previews.insert(key.toUtf8(), size);
}

void WindowLayout::Remember()
{
    if (restored_) {
        const QWidget* window = parts_.window;
        const bool maximised = window->windowState().testFlag(Qt::WindowMaximized);
        const bool normal = !maximised && !window->windowState().testFlag(Qt::WindowMinimized) &&
                            !window->windowState().testFlag(Qt::WindowFullScreen);
        // The place of a maximised window is the screen's; its own is the
        // one it goes back to.
        settings_.SetPlacement(
            {normal ? QRect(window->pos(), window->size()) : window->normalGeometry(), maximised});
        settings_.SetTreeWidth(split_->Offset() == 0 ? 0 : treeWidth_ + split_->Offset());
        settings_.SetKindTab(parts_.kindTabs->currentIndex());
        for (auto size = PreviewSizes().cbegin(); size != PreviewSizes().cend(); ++size)
            settings_.SetDialogSize(QString::fromUtf8(size.key()), size.value());
    }
    parts_.columns->Remember();
    settings_.Save();
}

void WindowLayout::Reset()
{
    settings_.ResetLayout();
    settings_.Save();
    PreviewSizes().clear();
    QWidget* window = parts_.window;
    window->setWindowState(window->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    window->adjustSize();
    CentreOnPrimaryScreen(window);
    split_->SetOffset(0);
    parts_.columns->Reset();
}

} // namespace korvex
