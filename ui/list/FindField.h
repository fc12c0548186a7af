#pragma once
// The find field above the list: what it types filters the list, and the
// status line says when it finds no row; Escape clears it or hands the keys
// back to the list; Enter selects the first row found and goes to the list.

#include "app/ListState.h"

#include <QMetaObject>
#include <QString>

#include <functional>

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace korvex {

class ListSelection;

// What the status line says when the typed text matches no row of a list of
// this type: "No program matches 11034."
QString NoMatchText(const QString& typed, ListType listType);

class FindField {
public:
    // filtered: runs after each change of the text, once the list shows
    // what it finds.
    FindField(QLineEdit* field, ListSelection& list, QLabel* statusLine, const ListState& listState,
              std::function<void()> filtered);
    ~FindField();
    FindField(const FindField&) = delete;
    FindField& operator=(const FindField&) = delete;

    // Ctrl+F and the Edit menu's Find: the field takes the keys, its text selected.
    void Focus();
    // A key pressed in the field; true when it was taken here.
    bool Key(const QKeyEvent& event);

private:
    void Filter(const QString& text);
    // Says in the status line that the text matches no row, or takes back
    // only that message of its own when it does.
    void SayResult(const QString& typed);

    QLineEdit* field_;
    ListSelection& list_;
    QLabel* statusLine_;
    const ListState& listState_;
    std::function<void()> filtered_;
    bool saidNoMatch_ = false;  // the status line holds the field's "No ... matches"
    QMetaObject::Connection typed_;
};

} // namespace korvex
