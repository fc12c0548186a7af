#pragma once
// What the mouse and the keys do on the channel list and in the find field
// beyond what the controls do themselves: only the left button's double
// click opens an editor; selected rows are dragged to move them; Enter,
// Return and F2 open the editor on the current row; the context-menu key
// opens the list's menu at that row, as the right button does; a row key
// whose action cannot run now says why instead of doing nothing; Escape with
// nothing selected ends a comparison; the find field's own keys.

#include <QObject>

#include <functional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPoint;
class QTableView;

namespace korvex {

class ArrangeCommands;
class CompareCommand;
class EditActions;
class FindField;
class ListSelection;

class ListEvents final : public QObject {
public:
    struct Parts {
        QTableView* list;
        QLineEdit* findField;
        QLabel* statusLine;
        EditActions* actions;
        ArrangeCommands* arranging;
        FindField* find;
        CompareCommand* comparison;
        ListSelection* selection;
    };

    // openCurrentRow: opens the editor on the row the keyboard cursor is on.
    ListEvents(Parts parts, std::function<void()> openCurrentRow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A key pressed on the list; true when it was taken here.
    bool ListKey(const QKeyEvent& key);
    // The list's context menu at this point of its viewport.
    void PopUpMenu(const QPoint& at) const;

    Parts parts_;
    std::function<void()> openCurrentRow_;
};

} // namespace korvex
