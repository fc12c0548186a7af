#include "ui/shell/FileCommands.h"

#include "app/ImageFileDialog.h"
#include "app/ImageLock.h"
#include "app/Messages.h"
#include "app/OpenImage.h"
#include "app/Platform.h"
#include "app/ProgramState.h"
#include "app/StateFolder.h"
#include "text/NamesCharset.h"
#include "text/ShownText.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <optional>

namespace korvex {
namespace {

const QString kSaveFilter = QStringLiteral("Bin文件(*.bin)|*.bin|所有文件(*.*)|*.*||");
const QString kProposedSaveName = QStringLiteral("KV2930_FlashMapNew.bin");

// What Open tells in the status line: the file and what it holds.
QString OpenedText(const QString& fileName, const ChannelDatabase& db)
{
    return QStringLiteral("Opened %1: %2, %3, %4 TV and %5 radio %6.")
        .arg(fileName, GroupedCountText(db.numSats, "satellite", "satellites"),
             GroupedCountText(db.numTps, "transponder", "transponders"), GroupedNumber(db.numTv),
             GroupedNumber(db.numRadio),
             db.numTv + db.numRadio == 1 ? QStringLiteral("program") : QStringLiteral("programs"));
}

// The question before a file that another Korvex has open is opened here.
QString OpenElsewhereQuestion(const QString& fileName)
{
    return QStringLiteral("%1 is open in another Korvex.\n\n"
                          "Open it here read-only? You can look at it, compare it and save it under another name, "
                          "but not change it.")
        .arg(fileName);
}

// Said when no lock could be written: the image is open, but a second Korvex
// would not know.
QString UnprotectedText()
{
    return QStringLiteral("It is not protected against being opened in another Korvex as well: %1 cannot be written.")
        .arg(QDir::toNativeSeparators(KorvexStateFolder()));
}

} // namespace

struct FileCommands::Claim {
    ImageLock::Result result = ImageLock::Result::Taken;
    std::unique_ptr<ImageLock> lock;  // none: the open file's lock serves
};

FileCommands::Claim FileCommands::ClaimFile(const QString& path)
{
    // The open file opened again, or saved over, is still this window's.
    const QString& openPath = state_.files().openPath;
    if (lock_->IsHeld() && !openPath.isEmpty() && ImageStateKey(openPath) == ImageStateKey(path))
        return {};
    Claim claim{ImageLock::Result::Failed, std::make_unique<ImageLock>()};
    claim.result = claim.lock->Take(KorvexStateFolder(), path);
    return claim;
}

void FileCommands::Keep(Claim& claim)
{
    if (claim.lock)
        lock_ = std::move(claim.lock);  // the lock of the file open before goes
}

FileCommands::FileCommands(ProgramState& state, Platform& platform, OpenImage& document, QWidget* window,
                           QLabel* statusLine, Show show)
    : state_(state), platform_(platform), document_(document), window_(window), statusLine_(statusLine),
      show_(std::move(show)), lock_(std::make_unique<ImageLock>())
{
}

FileCommands::~FileCommands() = default;

bool FileCommands::MayDiscardEdits()
{
    if (!document_.HasUnsavedEdits())
        return true;
    const QString text = QStringLiteral("%1 has edits that were not saved. Save them first?")
                             .arg(state_.files().ShownName());
    switch (platform_.AskSaveDiscardCancel(window_, text, QStringLiteral("Korvex"))) {
    case UnsavedAnswer::Save: return Save();
    case UnsavedAnswer::Discard: return true;
    case UnsavedAnswer::Cancel: break;
    }
    return false;
}

void FileCommands::Open()
{
    if (!MayDiscardEdits())
        return;
    const std::optional<QString> path =
        ChooseImageFile(platform_, window_, state_.files(), state_.settings(), FileDialogKind::Open);
    if (path)
        OpenFile(*path);
}

void FileCommands::OpenRecent(const QString& path)
{
    if (!MayDiscardEdits())
        return;
    if (!QFileInfo::exists(path)) {
        state_.settings().RemoveRecentFile(path);
        state_.settings().Save();
        ShowWarning(platform_, window_,
                    QStringLiteral("%1 is no longer there; it was taken off the recent files.")
                        .arg(QDir::toNativeSeparators(path)));
        return;
    }
    OpenFile(path);
}

void FileCommands::RememberRecent(const QString& path)
{
    state_.settings().AddRecentFile(path);
    state_.settings().Save();
}

void FileCommands::Dropped(const QStringList& paths)
{
    if (paths.size() != 1) {
        ShowWarning(platform_, window_, QStringLiteral("Korvex opens one image at a time: drop a single file."));
        return;
    }
    if (MayDiscardEdits())
        OpenFile(paths.front());
}

bool FileCommands::OpenFile(const QString& path)
{
    Claim claim = ClaimFile(path);
    OpenImage::Access access = OpenImage::Access::Writable;
    if (claim.result == ImageLock::Result::HeldElsewhere) {
        if (!platform_.AskOpenReadOnly(window_, OpenElsewhereQuestion(QFileInfo(path).fileName()),
                                       QStringLiteral("Korvex")))
            return false;
        access = OpenImage::Access::ReadOnly;
    }
    // A file that is not opened leaves the open one, and its lock, as they
    // were.
    if (const QString refusal = document_.Open(path, access); !refusal.isEmpty()) {
        ShowWarning(platform_, window_, refusal);
        return false;
    }
    Keep(claim);
    // Names are read in the charset the user chose for this image before,
    // else in the one detected from it.
    state_.nameCharset() = NamesCharset(state_.settings().CharsetFor(path), state_.database());
    RememberRecent(path);
    show_.opened();
    QString status = OpenedText(state_.files().OpenName(), state_.database());
    if (document_.IsReadOnly())
        status += QLatin1Char(' ') + document_.ChangeRefusal();
    else if (claim.result == ImageLock::Result::Failed)
        status += QLatin1Char(' ') + UnprotectedText();
    statusLine_->setText(status);
    return true;
}

void FileCommands::HoldLockOf(const QString& path)
{
    if (path.isEmpty()) {
        lock_->Release();
        return;
    }
    Claim claim = ClaimFile(path);
    if (claim.result == ImageLock::Result::Taken)
        Keep(claim);
}

bool FileCommands::Save()
{
    if (!document_.IsLoaded()) {
        ShowWarning(platform_, window_, QStringLiteral("Please open file first!"));
        return false;
    }
    // The name last saved to in this run, once there is one, in the folder
    // last saved to.
    const ImageFiles& files = state_.files();
    const QString proposed = files.lastSavedPath.isEmpty() ? kProposedSaveName : QFileInfo(files.lastSavedPath).fileName();
    const std::optional<QString> path = platform_.GetSaveFileName(
        window_, proposed, kSaveFilter, StartFolder(state_.settings(), FileDialogKind::Save, files.ImageFolder()));
    if (!path)
        return false;
    // Written under another Korvex, the file would be lost to its next save,
    // and this save to it.
    Claim claim = ClaimFile(*path);
    if (claim.result == ImageLock::Result::HeldElsewhere) {
        ShowWarning(platform_, window_,
                    QStringLiteral("%1 is open in another Korvex, so it was not saved. Save under another name, or "
                                   "close it there first.")
                        .arg(QFileInfo(*path).fileName()));
        return false;
    }
    RememberFolder(state_.settings(), FileDialogKind::Save, *path);
    if (const QString error = document_.Save(*path); !error.isEmpty()) {
        ShowWarning(platform_, window_, error);
        return false;
    }
    Keep(claim);
    RememberRecent(*path);
    // A charset the user chose goes with the image to its new name.
    if (state_.nameCharset().source == CharsetSource::Given)
        state_.settings().SetCharsetFor(*path, state_.nameCharset().charset.Name());
    state_.settings().Save();
    show_.saved();
    QString status = QStringLiteral("Saved %1.").arg(QFileInfo(*path).fileName());
    if (claim.result == ImageLock::Result::Failed)
        status += QLatin1Char(' ') + UnprotectedText();
    statusLine_->setText(status);
    ShowInformation(platform_, window_, QStringLiteral("Save Success!"), QStringLiteral("save"));
    return true;
}

} // namespace korvex
