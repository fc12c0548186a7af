#pragma once
// The desktop's folders for settings and state ($XDG_CONFIG_HOME,
// $XDG_STATE_HOME) pointed at new, empty folders of a temporary folder for as
// long as this lives, so that a test, a picture maker or a measurement never
// reads or writes a real user's settings, and none depends on another's.

#include <QTemporaryDir>
#include <QtGlobal>

namespace korvex::testing {

class TemporaryDesktopFolders {
public:
    TemporaryDesktopFolders()
    {
        qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_STATE_HOME", dir_.filePath(QStringLiteral("state")).toLocal8Bit());
    }

private:
    QTemporaryDir dir_;
};

} // namespace korvex::testing
