#pragma once
// One image open in one Korvex at a time: a lock file beside the image's
// journal in the state folder (`<key>.lock`, key from ImageStateKey) says
// which process has the image open. A lock left by a process that is no
// longer running is taken over.

#include <QString>

#include <memory>

class QLockFile;

namespace korvex {

class ImageLock {
public:
    enum class Result {
        Taken,          // this Korvex now has the image
        HeldElsewhere,  // another running Korvex has it open
        Failed,         // the lock file could not be written (the state folder is not writable)
    };

    ImageLock();
    ~ImageLock();  // releases the lock held

    // Takes the lock of the image at imagePath in `folder`, releasing the one
    // held before.
    Result Take(const QString& folder, const QString& imagePath);
    void Release();
    bool IsHeld() const;

private:
    std::unique_ptr<QLockFile> lock_;
};

// True when a running Korvex holds the lock of this key in `folder` (its
// journal is still being written and is not to be offered for recovery).
bool IsKeyLockedByLiveProcess(const QString& folder, const QString& key);

} // namespace korvex
