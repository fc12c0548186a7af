#pragma once
// The edit dispatch: the row the user opens goes to the editor for the kind
// of list shown (satellites, transponders or programs), through the one door
// for changes, so that an accepted edit is one step to undo, named after the
// record it changed ("edit of transponder 12,380 H").

#include <QString>

namespace korvex {

class ImageChanges;
class ProgEditDlg;
class ProgramState;
class SatEditDlg;
class TpEditDlg;

class RecordEditing {
public:
    RecordEditing(ProgramState& state, ImageChanges& changes, SatEditDlg& satEditor, TpEditDlg& tpEditor,
                  ProgEditDlg& progEditor)
        : state_(state), changes_(changes), satEditor_(satEditor), tpEditor_(tpEditor), progEditor_(progEditor)
    {
    }

    // Opens the editor for the list's source row `row`. True when the user
    // accepted an edit, which the history then holds as one step and the
    // window shows.
    bool Edit(int row);

    // The step's name for the record the list's source row `row` shows, as
    // it stands before the edit: "edit of satellite 0_Astra", "edit of
    // transponder 12,380 H", "edit of program TV 3 Alpha".
    QString EditLabel(int row) const;

private:
    ProgramState& state_;
    ImageChanges& changes_;
    SatEditDlg& satEditor_;
    TpEditDlg& tpEditor_;
    ProgEditDlg& progEditor_;
};

} // namespace korvex
