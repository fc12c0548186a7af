#include "app/ImageLock.h"

#include "app/StateFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace korvex {
namespace {

QString LockPath(const QString& folder, const QString& key)
{
    return QDir(folder).filePath(key + QStringLiteral(".lock"));
}

// A lock that names a process of this host which is no longer running (or is
// another program now) is stale and taken over; a lock is never stale by its
// age alone, since an image stays open for as long as the user likes.
std::unique_ptr<QLockFile> NewLock(const QString& path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

ImageLock::ImageLock() = default;
ImageLock::~ImageLock() = default;

ImageLock::Result ImageLock::Take(const QString& folder, const QString& imagePath)
{
    Release();
    if (!MakePrivateFolder(folder).isEmpty())
        return Result::Failed;
    std::unique_ptr<QLockFile> lock = NewLock(LockPath(folder, ImageStateKey(imagePath)));
    if (lock->tryLock(0)) {
        lock_ = std::move(lock);
        return Result::Taken;
    }
    return lock->error() == QLockFile::LockFailedError ? Result::HeldElsewhere : Result::Failed;
}

void ImageLock::Release()
{
    lock_.reset();  // QLockFile removes the file it holds
}

bool ImageLock::IsHeld() const
{
    return lock_ && lock_->isLocked();
}

bool IsKeyLockedByLiveProcess(const QString& folder, const QString& key)
{
    const QString path = LockPath(folder, key);
    if (!QFileInfo::exists(path))
        return false;
    // Taking the lock is the one test QLockFile offers of whether its owner
    // still runs; a lock taken here is let go at once (and a stale one is
    // gone with it).
    std::unique_ptr<QLockFile> probe = NewLock(path);
    if (probe->tryLock(0)) {
        probe->unlock();
        return false;
    }
    return probe->error() == QLockFile::LockFailedError;
}

} // namespace korvex
