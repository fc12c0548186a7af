#include "ui/shell/ListEvents.h"

#include "ui/compare/CompareCommand.h"
#include "ui/list/ArrangeCommands.h"
#include "ui/list/EditActions.h"
#include "ui/list/FindField.h"
#include "ui/list/ListSelection.h"
#include "ui/shell/WindowKeys.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>

namespace korvex {

ListEvents::ListEvents(Parts parts, std::function<void()> openCurrentRow)
    : parts_(parts), openCurrentRow_(std::move(openCurrentRow))
{
    QTableView* list = parts_.list;
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    parts_.findField->installEventFilter(this);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { PopUpMenu(at); });
}

bool ListEvents::eventFilter(QObject* watched, QEvent* event)
{
    QTableView* list = parts_.list;
    if (watched == list->viewport()) {
        // The view reports a double click of any button; only the left
        // button's opens an editor.
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return true;
        return parts_.arranging->ListDragEvent(event);
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (watched == parts_.findField)
        return parts_.find->Key(key);
    return watched == list && ListKey(key);
}

bool ListEvents::ListKey(const QKeyEvent& key)
{
    if (OpensCurrentRow(key)) {
        openCurrentRow_();
        return true;
    }
    if (OpensContextMenu(key)) {
        // At the current row, or at the top of the list without one.
        const QRect row = parts_.list->visualRect(parts_.list->currentIndex());
        PopUpMenu(row.isValid() ? row.bottomLeft() : QPoint(0, 0));
        return true;
    }
    // A row key whose action cannot run now says why instead of doing
    // nothing (or moving the cursor as the list's own key would).
    if (const QString why = parts_.actions->KeyRefusal(key); !why.isEmpty()) {
        parts_.statusLine->setText(why);
        return true;
    }
    // Escape in the list with nothing selected ends a comparison.
    if (key.key() == Qt::Key_Escape && parts_.comparison->Active() && !parts_.selection->Any()) {
        parts_.comparison->End();
        return true;
    }
    return false;
}

void ListEvents::PopUpMenu(const QPoint& at) const
{
    parts_.actions->Menu()->popup(parts_.list->viewport()->mapToGlobal(at));
}

} // namespace korvex
