#pragma once
// What every preview of a command on the whole list is: a dialog with the
// preview's own controls on top and a foot below them (a sentence saying what
// OK will write, or why it cannot, then OK and Cancel, OK the default button,
// Enter meaning OK), F1 opening the guide's page about the command, opening
// centred over the window at a size that fits the screen, the size the user
// gives it kept for the rest of the run. Each preview adds its controls to
// Body() and says what OK will do with ShowOkEffect.

#include "app/ModalDialog.h"

#include <QByteArray>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>

#include <string>
#include <utility>

class QLabel;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace korvex {

// What OK will do, as the foot of every preview says it.
struct OkEffect {
    QString cannot;   // why OK cannot run, a whole sentence; empty when it can
    QString nothing;  // said when OK would change nothing
    QString writes;   // what OK writes, after "OK " ("deletes 3 programs"); empty when nothing
    QStringList notes;  // lines said below the sentence when OK can run, such as what it leaves out

    // OK cannot run, for this reason.
    static OkEffect Cannot(QString why) { return {std::move(why), {}, {}, {}}; }
    // OK writes `writes`; `nothing` is said when that is empty.
    static OkEffect Writes(QString writes, QString nothing) { return {{}, std::move(nothing), std::move(writes), {}}; }
};

// The sentence: why it cannot, or that nothing would change, or "OK deletes 3
// programs, as one step that Undo takes back."
QString OkEffectText(const OkEffect& effect);

// "Can't <command>: <why>", for OkEffect::cannot.
QString CannotText(const QString& command, const std::string& why);

// The sizes the user gave the previews, by their keys (see OpenAt): kept for
// the rest of the run, and by the window's layout from one run to the next.
QHash<QByteArray, QSize>& PreviewSizes();

// The largest size a preview opens at, so that it fits a 1024x700 screen
// with its frame and a panel: smaller still when the screen is.
inline constexpr QSize kLargestPreview{1000, 640};

class PreviewDialog : public ModalDialog {
public:
    QLabel* Effect() const { return effect_; }
    QPushButton* OkButton() const { return ok_; }

    // Each run starts with the focus on OK, or where the preview says.
    bool OnInitDialog() override;

protected:
    // guidePage: the guide's page F1 opens ("cleaning-up.md"), in a guide
    // window of the dialog's own: the preview is modal, and would leave a
    // guide window of the main window out of reach. It closes with the
    // dialog.
    PreviewDialog(QWidget* owner, const QString& title, const char* guidePage);

    // Where the preview's own controls go, above the foot.
    QVBoxLayout* Body() const { return body_; }
    // Each time it is shown, the dialog opens centred over its owner's window
    // and inside the screen, at `preferred` (at most kLargestPreview); once
    // the user has given it another size, at that size for the rest of the
    // run. `key` names the dialog among the previews.
    void OpenAt(const char* key, QSize preferred);
    // The widget that has the focus when a run starts; OK unless set.
    void FocusFirst(QWidget* widget) { firstFocus_ = widget; }
    // Says what OK will do; OK can be pressed only when it writes something.
    void ShowOkEffect(const OkEffect& effect);

private:
    QVBoxLayout* body_;
    QLabel* effect_;
    QPushButton* ok_;
    QWidget* firstFocus_ = nullptr;
};

// The tick boxes in `column` of the view: arrows move between the rows and
// Space toggles the tick of the row the cursor is on, whichever cell of it
// is current; Tab leaves the list rather than walking its cells. The cursor
// starts on the first row.
void TickByKeyboard(QTableView* view, int column);

} // namespace korvex
