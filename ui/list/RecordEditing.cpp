#include "ui/list/RecordEditing.h"

#include "app/ImageChanges.h"
#include "app/ProgramState.h"
#include "editors/ProgEditDlg.h"
#include "editors/SatEditDlg.h"
#include "editors/TpEditDlg.h"
#include "text/ShownText.h"
#include "ui/list/RecordNames.h"

namespace korvex {

bool RecordEditing::Edit(int row)
{
    ListState& list = state_.list();
    list.RecordEdited = 0;
    list.CurrentRow = static_cast<std::uint16_t>(row);
    return changes_.Apply(ImageChangeKind::Edit, EditLabel(row).toStdString(), [&] {
        switch (list.ListType) {
        case ListType::Satellites:
            satEditor_.DoModal();
            break;
        case ListType::SatTransponders:
            tpEditor_.DoModal();
            break;
        case ListType::AllPrograms:
        case ListType::TpPrograms:
            progEditor_.DoModal();
            break;
        }
        const bool accepted = list.RecordEdited != 0;
        list.RecordEdited = 0;
        return accepted;
    });
}

QString RecordEditing::EditLabel(int row) const
{
    // The list's row r shows the record at RowMap[r] of the array the
    // editor reads, as the editors find it.
    const ListState& list = state_.list();
    const ChannelDatabase& db = state_.database();
    const std::size_t r = static_cast<std::size_t>(row) % kMaxListRows;
    const std::uint16_t i = list.RowMap[r];
    switch (list.ListType) {
    case ListType::Satellites:
        return QStringLiteral("edit of satellite %1").arg(RecordNames(db, state_.nameCharset().charset).Satellite(i));
    case ListType::SatTransponders: {
        const TpRecord& tp = db.satTps[i % db.satTps.size()];
        return QStringLiteral("edit of transponder %1 %2")
            .arg(GroupedNumber(tp.frequency), PolarisationName(tp.polarisation));
    }
    case ListType::AllPrograms:
    case ListType::TpPrograms:
        break;
    }
    const ProgRecord* prog = nullptr;
    if (list.ListType == ListType::AllPrograms)
        prog = list.RowTable[r] == ProgTable::Tv ? &db.tvProgs[i % db.tvProgs.size()]
                                                 : &db.radioProgs[i % db.radioProgs.size()];
    else
        prog = list.radioMode == 0 ? &list.tpTvProgs[i % list.tpTvProgs.size()]
                                   : &list.tpRadioProgs[i % list.tpRadioProgs.size()];
    const NameCharset& names = state_.nameCharset().charset;
    return QStringLiteral("edit of program %1 %2")
        .arg(RecordNames(db, names).ProgramText(prog->table, prog->tableIndex), NameText(prog->progName, names));
}

} // namespace korvex
