#pragma once
// The window's commands' side of a change of the open image: each runs
// through the one door (ImageChanges), which keeps it as one step under its
// label for Undo, puts a refused one back and has the window show the image
// again; here the status line says what was done, or why nothing was. Undo
// and Redo go through the same door and name the step they took.

#include "app/ImageChange.h"
#include "db/ChangeOutcome.h"

#include <QString>

#include <functional>
#include <string>

class QLabel;

namespace korvex {

class ImageChanges;

// What a change came to, for the status line.
struct ChangeReport {
    bool changed = false;
    QString status;  // what was done, or why nothing was
    // The change left the database decoded from the image as written.
    bool decoded = false;
};

// "Not changed: " and the reason an image writer refused, ended by one full
// stop.
QString NotChangedText(const std::string& refusal);

class HistoryStep {
public:
    HistoryStep(ImageChanges& changes, QLabel* statusLine) : changes_(changes), statusLine_(statusLine) {}

    // Runs `change` as one step of this kind labelled `label`; true when it
    // changed the image. The status line says the report's text, or, when
    // `said` is given and the image changed, what `said` says once the
    // image is shown again.
    bool Run(ImageChangeKind kind, const QString& label, const std::function<ChangeReport()>& change,
             const std::function<QString()>& said = {});
    // Runs an image writer as one step: refused, the status line says "Not
    // changed: " and why; written, it says what `said` makes of the outcome
    // once the image is shown again.
    bool Run(ImageChangeKind kind, const QString& label, const std::function<ChangeOutcome()>& write,
             const std::function<QString(const ChangeOutcome&)>& said);

    // True when the door takes no change of the open image now (it is
    // read-only here); the status line then says why. For a command to ask
    // before it asks the user anything.
    bool Refuses();

    // Takes the last step back, or makes the step taken back last again; the
    // status line names the step.
    void Undo();
    void Redo();

private:
    ImageChanges& changes_;
    QLabel* statusLine_;
};

} // namespace korvex
