#pragma once
// Writing a whole file so that it is either completely written or left as it
// was: the bytes go to a temporary file beside the target, which replaces the
// target only once everything has reached the disk.

#include <QByteArrayView>
#include <QString>

namespace korvex {

// An empty string on success, otherwise why the file could not be written,
// in words a user understands. Only a regular file, or a new name in a
// folder, is written: see NotARegularFile.
QString WriteFileAtomically(const QString& path, QByteArrayView bytes);

// Why the file at path is no file to write an image into, or an empty
// string when it is a regular file or nothing stands there. A named pipe, a
// device, a socket or a folder is refused: writing beside it and renaming
// would put a regular file in its place, and writing into it would hand the
// bytes to whatever reads the pipe or drives the device, which says nothing
// of whether they were kept.
QString NotARegularFile(const QString& path);

// Where the first original of a file written over is kept: beside it, with
// ".bak" added to its name.
QString BackupPathOf(const QString& path);

// As WriteFileAtomically; when a file already stands at path and has no
// backup yet, it is first copied to BackupPathOf(path). An existing backup is
// never written over, so that it stays the file as it was before the first
// save over it; a folder, a pipe or a device standing at the backup's name is
// no backup, and the write is refused rather than made without one. When the
// write fails, a backup made for it is removed again: the old file is still
// there, whole.
QString WriteFileKeepingFirstOriginal(const QString& path, QByteArrayView bytes);

} // namespace korvex
