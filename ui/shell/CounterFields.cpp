#include "ui/shell/CounterFields.h"

#include "db/ChannelDatabase.h"
#include "res/ResourceIds.h"
#include "res/Templates.h"

#include <QLabel>

namespace korvex {

CounterFields::CounterFields(const QWidget* window)
    : fields_{res::FindControl<QLabel>(window, res::IDC_SAT_COUNT), res::FindControl<QLabel>(window, res::IDC_TP_COUNT),
              res::FindControl<QLabel>(window, res::IDC_TV_COUNT),
              res::FindControl<QLabel>(window, res::IDC_RADIO_COUNT)}
{
}

void CounterFields::Show(const ChannelDatabase& db)
{
    fields_[0]->setText(QStringLiteral("Sat: %1").arg(db.numSats));
    fields_[1]->setText(QStringLiteral("TP: %1").arg(db.numTps));
    fields_[2]->setText(QStringLiteral("TV: %1").arg(db.numTv));
    fields_[3]->setText(QStringLiteral("Radio: %1").arg(db.numRadio));
}

void CounterFields::Clear()
{
    for (QLabel* field : fields_)
        field->clear();
}

} // namespace korvex
