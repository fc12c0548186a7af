#pragma once
// Where Korvex keeps what must outlive a run but is no user's file: the
// journals of unsaved changes and their locks. The XDG base directory rules
// put such state in $XDG_STATE_HOME (an absolute path; a relative one is
// ignored), else in ~/.local/state; Korvex takes its own folder there. Qt 6.4
// has no state location of its own, so this decides it.

#include <QString>

namespace korvex {

// Korvex's own folder in one of the desktop's base folders: `variable`
// ($XDG_CONFIG_HOME, $XDG_STATE_HOME) when it holds an absolute path, else
// `underHome` in the home folder, as the XDG base directory rules say.
QString KorvexFolderIn(const char* variable, const QString& underHome);

// Makes `folder` and every folder above it that is missing, each readable by
// its owner alone (what is kept there holds whole images and the user's
// paths). Empty when the folder is there, otherwise why not, for the user.
QString MakePrivateFolder(const QString& folder);

// $XDG_STATE_HOME/korvex, or ~/.local/state/korvex. Not created here.
QString KorvexStateFolder();

// The name an image's journal and lock are filed under in the state folder:
// a hash of the image's absolute, canonical path, so that two names of one
// file share it and no path has to be spelled as a file name.
QString ImageStateKey(const QString& imagePath);

} // namespace korvex
