#include "ui/shell/RecoveryOffer.h"

#include "app/JournalRecovery.h"
#include "app/Messages.h"
#include "app/OpenImage.h"
#include "app/Platform.h"
#include "app/ProgramState.h"
#include "text/NamesCharset.h"
#include "text/ShownText.h"
#include "ui/compare/CompareCommand.h"
#include "ui/shell/FileCommands.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <optional>

namespace korvex {
namespace {

const QString kCaption = QStringLiteral("Korvex");
enum Answer { kRecover, kDiscard, kLater };
const QStringList kAnswers{QStringLiteral("Recover"), QStringLiteral("Discard"), QStringLiteral("Later")};

QString ChangesText(int changes)
{
    return GroupedCountText(static_cast<std::size_t>(changes), "change", "changes");
}

QString NameOf(const JournalOffer& offer)
{
    return QFileInfo(offer.imagePath).fileName();
}

QString TornText()
{
    return QStringLiteral("The change being written when Korvex ended was cut short; it cannot be recovered, "
                          "every change before it can.");
}

QString OnDiskText(const JournalOffer& offer)
{
    switch (offer.imageOnDisk) {
    case ImageOnDisk::Changed:
        return QStringLiteral("%1 has changed on disk since it was opened; the changes are made to the image as it "
                              "was opened.")
            .arg(NameOf(offer));
    case ImageOnDisk::Missing:
        return QStringLiteral("%1 no longer exists; Save asks where to keep the recovered image.").arg(NameOf(offer));
    case ImageOnDisk::AsOpened: break;
    }
    return {};
}

// What the user is told once the image is recovered.
QString RecoveredText(const JournalOffer& offer, const RecoveryOutcome& outcome)
{
    QStringList lines;
    lines << QStringLiteral("Recovered %1 of %2 to %3. They are not saved yet: Save keeps them, Undo takes them "
                            "back one by one.")
                 .arg(QString::number(outcome.recovered), ChangesText(outcome.entries), NameOf(offer));
    if (!outcome.stoppedBecause.isEmpty())
        lines << QStringLiteral("Change %1 could not be made again (%2); it and those after it are put aside until "
                                "Korvex next starts.")
                     .arg(QString::number(outcome.recovered + 1), outcome.stoppedBecause);
    if (outcome.tornBytes > 0)
        lines << TornText();
    if (const QString disk = OnDiskText(offer); !disk.isEmpty())
        lines << disk;
    return lines.join(QStringLiteral("\n\n"));
}

} // namespace

QString RecoveryQuestion(const JournalOffer& offer)
{
    const QString last =
        QDateTime::fromMSecsSinceEpoch(offer.lastChangeMs).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QStringList lines;
    lines << QStringLiteral("Korvex ended without saving the changes made to this image:");
    lines << QStringLiteral("%1\n%2, the last made %3.")
                 .arg(QDir::toNativeSeparators(offer.imagePath), ChangesText(offer.changes), last);
    if (offer.tornBytes > 0)
        lines << TornText();
    if (const QString disk = OnDiskText(offer); !disk.isEmpty())
        lines << disk;
    lines << QStringLiteral("Recover opens the image as it was opened and makes the changes again. Discard throws "
                            "them away. Later keeps them and asks again the next time Korvex starts.");
    return lines.join(QStringLiteral("\n\n"));
}

bool RecoveryOffer::OfferAtStart(const QString& folder)
{
    const JournalSearch search = FindJournalsToOffer(folder);
    for (const QString& unreadable : search.unreadable)
        ShowWarning(parts_.platform, parts_.window, unreadable);
    for (const JournalOffer& offer : search.offers) {
        for (;;) {
            const int answer =
                parts_.platform.AskButtons(parts_.window, RecoveryQuestion(offer), kCaption, kAnswers, kRecover);
            // A journal that turns out unreadable now is told of and put
            // aside; the next one is still asked about.
            if (answer == kRecover) {
                if (Recover(offer))
                    return true;
                break;
            }
            if (answer != kDiscard)
                break;
            const QString really = QStringLiteral("Throw away the %1 made to %2?")
                                       .arg(ChangesText(offer.changes), NameOf(offer));
            if (parts_.platform.AskYesNo(parts_.window, really, kCaption)) {
                DiscardJournal(offer);
                break;
            }
        }
    }
    return false;
}

bool RecoveryOffer::Recover(const JournalOffer& offer)
{
    const RecoveryOutcome outcome =
        RecoverJournal(offer, parts_.state, parts_.document, parts_.changes, parts_.writer);
    if (!outcome.refusal.isEmpty()) {
        ShowWarning(parts_.platform, parts_.window, outcome.refusal);
        return false;
    }
    const QString onDisk = parts_.state.files().openPath;
    parts_.files.HoldLockOf(onDisk);
    // Names are read in the charset the user chose for this image before,
    // else in the one detected from it.
    parts_.state.nameCharset() = NamesCharset(parts_.state.settings().CharsetFor(onDisk), parts_.state.database());
    showOpened_();
    parts_.statusLine->setText(QStringLiteral("Recovered %1 of %2 to %3; not saved yet.")
                                   .arg(QString::number(outcome.recovered), ChangesText(outcome.entries),
                                        NameOf(offer)));
    if (onDisk.isEmpty()) {
        ShowInformation(parts_.platform, parts_.window, RecoveredText(offer, outcome), kCaption);
        return true;
    }
    const QStringList buttons{QStringLiteral("Compare with the file on disk"), QStringLiteral("OK")};
    if (parts_.platform.AskButtons(parts_.window, RecoveredText(offer, outcome), kCaption, buttons, 1) == 0)
        if (QString why; !parts_.compare.Start(onDisk, why))
            ShowWarning(parts_.platform, parts_.window, why);
    return true;
}

} // namespace korvex
