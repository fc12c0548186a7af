#include "app/OpenImage.h"

#include "db/LoadDatabase.h"
#include "io/AtomicFile.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

namespace korvex {

QString LoadImageFile(const QString& path, FlashImage& image, ChannelDatabase& db, LoadPurpose purpose)
{
    std::error_code why;
    switch (TakeInFile(image, std::filesystem::path(QFile::encodeName(path).toStdString()), &why)) {
    case TakeInResult::TooLarge:
        return kBinFileNotRight;
    case TakeInResult::CannotRead:
        return QStringLiteral("Can't open \"%1\": %2")
            .arg(QDir::toNativeSeparators(path), QString::fromStdString(why.message()));
    case TakeInResult::Taken:
        break;
    }
    if (!LoadDatabase(image, db, purpose))
        return kBinFileNotRight;
    return {};
}

QString OpenImage::Open(const QString& path, Access access)
{
    if (QString why = LoadImageFile(path, state_.incomingImage(), state_.incomingDatabase()); !why.isEmpty())
        return why;
    Adopt(path, access);
    return {};
}

QString OpenImage::OpenBytes(const QString& path, std::span<const std::uint8_t> bytes)
{
    if (!TakeInBytes(state_.incomingImage(), bytes) || !LoadDatabase(state_.incomingImage(), state_.incomingDatabase()))
        return kBinFileNotRight;
    Adopt(path, Access::Writable);
    return {};
}

void OpenImage::Adopt(const QString& path, Access access)
{
    state_.AdoptIncoming();
    state_.history().Reset(state_.image());
    loaded_ = true;
    readOnly_ = access == Access::ReadOnly;
    state_.files().openPath = path;
}

QString OpenImage::ChangeRefusal() const
{
    if (!readOnly_)
        return {};
    return QStringLiteral("%1 is open in another Korvex, so it is read-only here.").arg(state_.files().OpenName());
}

bool OpenImage::IsLoaded() const
{
    return loaded_ && state_.image().fileOpened != 0;
}

bool OpenImage::Reload()
{
    loaded_ = LoadDatabase(state_.image(), state_.database());
    return loaded_;
}

bool OpenImage::TakeDecoded()
{
    loaded_ = true;
    return loaded_;
}

void OpenImage::Begin()
{
    state_.history().Begin(state_.image());
}

bool OpenImage::Commit(const std::string& label)
{
    return state_.history().Commit(state_.image(), label);
}

void OpenImage::Revert()
{
    // An editor's Cancel writes nothing; what its choices put in the live
    // record stays there until the next decode.
    if (!state_.history().ChangedSinceBegin(state_.image()))
        return;
    state_.history().Revert(state_.image());
    Reload();
}

bool OpenImage::Undo()
{
    return state_.history().Undo(state_.image());
}

bool OpenImage::Redo()
{
    return state_.history().Redo(state_.image());
}

bool OpenImage::HasUnsavedEdits() const
{
    return state_.image().fileOpened != 0 && state_.history().Unsaved(state_.image());
}

QString OpenImage::Save(const QString& path)
{
    const FlashImage& image = state_.image();
    // Saving over a file keeps that file once as NAME.bak: the first original
    // stays within reach whatever later saves write.
    const QString error = WriteFileKeepingFirstOriginal(
        path, QByteArrayView(reinterpret_cast<const char*>(image.bytes.data()), SavedLength(image)));
    if (!error.isEmpty())
        return QStringLiteral("Can't save \"%1\": %2").arg(QDir::toNativeSeparators(path), error);
    state_.history().MarkSaved(image);
    readOnly_ = false;
    state_.files().openPath = path;
    state_.files().lastSavedPath = path;
    return {};
}

} // namespace korvex
