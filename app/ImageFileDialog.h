#pragma once
// Asking the user for an image file to read: the one to open, or an earlier
// one to compare with or carry over. The dialog starts in the folder of the
// image last opened or saved.

#include "app/ImageFiles.h"
#include "app/Platform.h"

#include <QString>

#include <optional>

class QWidget;

namespace korvex {

// The file dialog's filter wherever an image file is asked for.
inline const QString kImageOpenFilter = QStringLiteral("bin file (*.bin)|*.bin;*.s|All file (*.*)|*.*||");

inline std::optional<QString> ChooseImageFile(Platform& platform, QWidget* owner, const ImageFiles& files)
{
    return platform.GetOpenFileName(owner, kImageOpenFilter, files.ImageFolder());
}

} // namespace korvex
