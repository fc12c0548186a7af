#include "app/JournalRecovery.h"

#include "app/ImageChanges.h"
#include "app/ImageLock.h"
#include "app/JournalWriter.h"
#include "app/OpenImage.h"
#include "app/ProgramState.h"
#include "db/RangeReplay.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <optional>
#include <span>

namespace korvex {
namespace {

const QString kJournalSuffix = QStringLiteral(".journal");
const QString kDiscardedSuffix = QStringLiteral(".discarded");
const QString kUnreadableSuffix = QStringLiteral(".unreadable");

// A journal is `<key>-<time opened>.journal`; the key names its lock.
QString KeyOf(const QString& fileName)
{
    return fileName.left(fileName.lastIndexOf(QLatin1Char('-')));
}

// The whole file, or nothing when it cannot be read.
std::optional<QByteArray> ReadWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::span<const std::uint8_t> BytesOf(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

ImageOnDisk ImageNow(const JournalHead& head)
{
    const QString path = QString::fromStdString(head.imagePath);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return ImageOnDisk::Missing;
    const std::optional<QByteArray> bytes = ReadWhole(path);
    if (!bytes)
        return ImageOnDisk::Missing;
    const std::span<const std::uint8_t> now = BytesOf(*bytes);
    return std::ranges::equal(now, head.image) ? ImageOnDisk::AsOpened : ImageOnDisk::Changed;
}

// Moves a journal aside under a name that is no journal's, keeping it.
QString MoveAside(const QString& path, const QString& suffix)
{
    QString aside = path + suffix;
    QFile::remove(aside);
    QFile::rename(path, aside);
    return aside;
}

QString ReadProblem(JournalReadResult result)
{
    switch (result) {
    case JournalReadResult::NotAJournal: return QStringLiteral("it is not a journal of Korvex");
    case JournalReadResult::DamagedHead: return QStringLiteral("its beginning is damaged");
    case JournalReadResult::Read: break;
    }
    return {};
}

QString UnreadableText(const QString& path, const QString& problem, const QString& aside)
{
    return QStringLiteral("The journal of unsaved changes \"%1\" cannot be read (%2). It was put aside as \"%3\"; "
                          "nothing was recovered from it.")
        .arg(QDir::toNativeSeparators(path), problem, QDir::toNativeSeparators(aside));
}

// What a read journal offers; false when it holds no whole change.
bool Summarise(const QString& path, const JournalContents& contents, JournalOffer& offer)
{
    if (contents.entries.empty())
        return false;
    offer.journalPath = path;
    offer.imagePath = QString::fromStdString(contents.head.imagePath);
    offer.changes = static_cast<int>(contents.entries.size());
    offer.lastChangeMs = contents.entries.back().madeAtMs;
    offer.tornBytes = contents.tornBytes;
    offer.imageOnDisk = ImageNow(contents.head);
    return true;
}

ImageChangeKind StepKind(std::uint8_t kind)
{
    switch (static_cast<ImageChangeKind>(kind)) {
    case ImageChangeKind::Edit:
    case ImageChangeKind::Arrange:
    case ImageChangeKind::ListCommand: return static_cast<ImageChangeKind>(kind);
    case ImageChangeKind::Undo:
    case ImageChangeKind::Redo: break;
    }
    return ImageChangeKind::ListCommand;
}

// Makes one entry again through the door. Empty when it was made, otherwise
// why it does not fit the image as it now stands.
QString Replay(const JournalEntry& entry, ProgramState& state, ImageChanges& changes)
{
    const ImageHistory& history = state.history();
    switch (entry.type) {
    case JournalEntryType::Step: {
        std::string refusal;
        const bool made = changes.Apply(StepKind(entry.kind), entry.label, [&] {
            refusal = ReplayRanges(state.image(), state.database(), entry.ranges);
            return refusal.empty();
        });
        if (made)
            return {};
        return refusal.empty() ? QStringLiteral("the image no longer loads") : QString::fromStdString(refusal);
    }
    case JournalEntryType::Undo:
        // The step taken back must be the one the journal names.
        if (!history.CanUndo() || history.UndoLabel() != entry.label)
            return QStringLiteral("there is no step \"%1\" to undo").arg(QString::fromStdString(entry.label));
        changes.Undo();
        return {};
    case JournalEntryType::Redo:
        if (!history.CanRedo() || history.RedoLabel() != entry.label)
            return QStringLiteral("there is no step \"%1\" to redo").arg(QString::fromStdString(entry.label));
        changes.Redo();
        return {};
    }
    return QStringLiteral("the journal holds an entry of an unknown kind");
}

// "Unsaved" means unlike the file on disk. Opened from the journal's head,
// the image counts as saved while the file still holds those bytes; once the
// file has changed, the image is unsaved unless it holds the file's bytes,
// and with the file gone, whatever it holds.
void MarkFileOnDiskSaved(ProgramState& state, const QString& imagePath, const JournalHead& head)
{
    auto onDisk = std::make_unique<FlashImage>();
    const std::optional<QByteArray> bytes = QFileInfo(imagePath).isFile() ? ReadWhole(imagePath) : std::nullopt;
    if (bytes && std::ranges::equal(BytesOf(*bytes), head.image))
        return;
    if (bytes && TakeInBytes(*onDisk, BytesOf(*bytes)))
        onDisk->flashSize = state.image().flashSize;
    state.history().MarkSaved(*onDisk);
}

} // namespace

JournalSearch FindJournalsToOffer(const QString& folder)
{
    JournalSearch search;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QLatin1Char('*') + kDiscardedSuffix}, QDir::Files))
        QFile::remove(dir.filePath(name));

    std::vector<std::pair<std::int64_t, JournalOffer>> found;
    for (const QString& name : dir.entryList({QLatin1Char('*') + kJournalSuffix}, QDir::Files, QDir::Name)) {
        if (IsKeyLockedByLiveProcess(folder, KeyOf(name)))
            continue;
        const QString path = dir.filePath(name);
        const std::optional<QByteArray> bytes = ReadWhole(path);
        if (!bytes) {
            search.unreadable << UnreadableText(path, QStringLiteral("it cannot be opened"), path);
            continue;
        }
        // A crash while the journal was being begun leaves an empty file:
        // no change was made yet.
        if (bytes->isEmpty()) {
            QFile::remove(path);
            continue;
        }
        JournalContents contents;
        if (const JournalReadResult result = ReadJournal(BytesOf(*bytes), contents); result != JournalReadResult::Read) {
            search.unreadable << UnreadableText(path, ReadProblem(result), MoveAside(path, kUnreadableSuffix));
            continue;
        }
        JournalOffer offer;
        if (!Summarise(path, contents, offer)) {
            QFile::remove(path);
            continue;
        }
        found.emplace_back(contents.head.openedAtMs, std::move(offer));
    }
    std::ranges::stable_sort(found, {}, &std::pair<std::int64_t, JournalOffer>::first);
    for (auto& [opened, offer] : found)
        search.offers.push_back(std::move(offer));
    return search;
}

void DiscardJournal(const JournalOffer& offer)
{
    MoveAside(offer.journalPath, kDiscardedSuffix);
}

RecoveryOutcome RecoverJournal(const JournalOffer& offer, ProgramState& state, OpenImage& document,
                               ImageChanges& changes, JournalWriter& writer)
{
    RecoveryOutcome outcome;
    JournalContents contents;
    const std::optional<QByteArray> bytes = ReadWhole(offer.journalPath);
    const JournalReadResult read =
        bytes ? ReadJournal(BytesOf(*bytes), contents) : JournalReadResult::NotAJournal;
    if (read != JournalReadResult::Read) {
        const QString problem = bytes ? ReadProblem(read) : QStringLiteral("it cannot be opened");
        outcome.refusal = UnreadableText(offer.journalPath, problem, MoveAside(offer.journalPath, kUnreadableSuffix));
        return outcome;
    }
    outcome.entries = static_cast<int>(contents.entries.size());
    outcome.tornBytes = contents.tornBytes;

    const QString imagePath = QString::fromStdString(contents.head.imagePath);
    const QString openAs = QFileInfo(imagePath).isFile() ? imagePath : QString();
    if (const QString why = document.OpenBytes(openAs, contents.head.image); !why.isEmpty()) {
        outcome.refusal =
            UnreadableText(offer.journalPath, QStringLiteral("the image it starts from cannot be opened: %1").arg(why),
                           MoveAside(offer.journalPath, kUnreadableSuffix));
        return outcome;
    }
    MarkFileOnDiskSaved(state, imagePath, contents.head);
    // The new journal starts from the same bytes and records the replay as
    // it goes, so that a crash now loses nothing either.
    writer.Start(imagePath, contents.head.image, QDateTime::currentMSecsSinceEpoch());
    for (const JournalEntry& entry : contents.entries) {
        if (QString why = Replay(entry, state, changes); !why.isEmpty()) {
            outcome.stoppedBecause = std::move(why);
            break;
        }
        ++outcome.recovered;
    }
    writer.Flush();
    // Entries that did not fit stay within reach until the next start.
    if (outcome.stoppedBecause.isEmpty())
        QFile::remove(offer.journalPath);
    else
        MoveAside(offer.journalPath, kDiscardedSuffix);
    return outcome;
}

} // namespace korvex
