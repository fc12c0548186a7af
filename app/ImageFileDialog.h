#pragma once
// Asking the user for a file to read: the image to open, an earlier one to
// compare with or carry over, a scan table. Each dialog starts in the folder
// it was last in, kept in the settings from one run to the next, so that one
// kind of file is not looked for among another's; the image dialogs without
// such a folder start in the folder of the image last opened or saved.

#include "app/ImageFiles.h"
#include "app/Platform.h"
#include "app/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <optional>

class QWidget;

namespace korvex {

// The file dialog's filter wherever an image file is asked for.
inline const QString kImageOpenFilter = QStringLiteral("bin file (*.bin)|*.bin;*.s|All file (*.*)|*.*||");

// The folder the dialog was last in while it is still there; else otherwise.
inline QString StartFolder(const Settings& settings, FileDialogKind dialog, const QString& otherwise)
{
    const QString last = settings.Folder(dialog);
    return !last.isEmpty() && QDir(last).exists() ? last : otherwise;
}

// The folder of the file chosen becomes where the dialog starts next time.
inline void RememberFolder(Settings& settings, FileDialogKind dialog, const QString& chosen)
{
    settings.SetFolder(dialog, QFileInfo(chosen).absolutePath());
    settings.Save();
}

// dialog: FileDialogKind::Open for the image to open, Earlier for one to
// compare with or carry over.
inline std::optional<QString> ChooseImageFile(Platform& platform, QWidget* owner, const ImageFiles& files,
                                              Settings& settings, FileDialogKind dialog)
{
    const std::optional<QString> path =
        platform.GetOpenFileName(owner, kImageOpenFilter, StartFolder(settings, dialog, files.ImageFolder()));
    if (path)
        RememberFolder(settings, dialog, *path);
    return path;
}

} // namespace korvex
