#include "ui/list/HistoryStep.h"

#include "app/ImageChanges.h"

#include <QLabel>

namespace korvex {

QString NotChangedText(const std::string& refusal)
{
    // The guard's reasons are whole sentences; the arranging code's own are
    // not.
    QString reason = QString::fromStdString(refusal);
    if (!reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    return QStringLiteral("Not changed: %1").arg(reason);
}

bool HistoryStep::Run(ImageChangeKind kind, const QString& label, const std::function<ChangeReport()>& change,
                      const std::function<QString()>& said)
{
    bool ran = false;
    ChangeReport report;
    const bool changed = changes_.Apply(kind, label.toStdString(), [&] {
        ran = true;
        report = change();
        return ImageWrite{report.changed, report.decoded};
    });
    if (!ran) {  // no image is loaded, or it is read-only
        Refuses();
        return false;
    }
    statusLine_->setText(changed && said ? said() : report.status);
    return changed;
}

bool HistoryStep::Run(ImageChangeKind kind, const QString& label, const std::function<ChangeOutcome()>& write,
                      const std::function<QString(const ChangeOutcome&)>& said)
{
    ChangeOutcome outcome;
    return Run(
        kind, label,
        [&] {
            outcome = write();
            return outcome.done ? ChangeReport{true, {}, outcome.decoded}
                                : ChangeReport{false, NotChangedText(outcome.refusal)};
        },
        [&] { return said(outcome); });
}

bool HistoryStep::Refuses()
{
    const QString refusal = changes_.Refusal();
    if (refusal.isEmpty())
        return false;
    statusLine_->setText(NotChangedText(refusal.toStdString()));
    return true;
}

void HistoryStep::Undo()
{
    if (const std::optional<std::string> label = changes_.Undo())
        statusLine_->setText(QStringLiteral("Undid %1.").arg(QString::fromStdString(*label)));
}

void HistoryStep::Redo()
{
    if (const std::optional<std::string> label = changes_.Redo())
        statusLine_->setText(QStringLiteral("Redid %1.").arg(QString::fromStdString(*label)));
}

} // namespace korvex
