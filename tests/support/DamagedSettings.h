#pragma once
// Settings files as a disk, an editor or another version may leave them: the
// settings unit and the window both start from each with the defaults for
// what is damaged and a sentence that says what was reset.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <vector>

namespace korvex::testing {

struct DamagedSettings {
    const char* name;
    // The file's bytes; "%FOLDER%" stands for a folder that exists.
    QByteArray text;
    // What the status line names as reset.
    const char* reset;
};

inline const std::vector<DamagedSettings>& DamagedSettingsFiles()
{
    static const std::vector<DamagedSettings> files{
        {"garbage", QByteArray("\x00\xff\xfe[\x01=\x02\n\x7f\x80\x81===\n[[[\n", 20), "could not be read"},
        {"a file of some other program", "hello, world\n", "could not be read"},
        {"a file of another version", "version=99\n[window]\nwidth=800\nheight=600\n", "could not be read"},
        {"a truncated file",
         "version=1\n[window]\nx=10\ny=20\nwidth=900\nheight=600\n[columns]\nprograms-widths=40 1", "program list"},
        {"negative sizes", "version=1\n[window]\nx=0\ny=0\nwidth=-800\nheight=-600\n[dialogs]\nclean-up=-5 -5\n",
         "the window's size, the sizes of the previews"},
        {"huge sizes",
         "version=1\n[window]\nx=0\ny=0\nwidth=99999999\nheight=2147483648\ntree=1000000\n"
         "[columns]\nprograms-widths=40 1000000000 0 0 0 0 0 0 0 0\n[dialogs]\nclean-up=100000 100000\n",
         "the window's size, the width of the tree, the columns of the program list, the sizes of the previews"},
        {"a width for a column that does not exist",
         "version=1\n[columns]\nsatellites-widths=40 40 40 40 40 40 40 40 40 40 40 40 40 40 40 40 40 40 40 40\n",
         "the columns of the satellite list"},
        {"a column order that is no order", "version=1\n[columns]\nprograms-widths=0 0 0 0 0 0 0 0 0 0\n"
                                            "programs-order=0 0 0 0 0 0 0 0 0 0\n",
         "the columns of the program list"},
        {"a recent file that is a folder", "version=1\n[recent]\n1\\path=%FOLDER%\nsize=1\n", "recent files"},
        {"a recent file that is a device", "version=1\n[recent]\n1\\path=/dev/null\nsize=1\n", "recent files"},
        {"a recent file without a folder", "version=1\n[recent]\n1\\path=image.bin\nsize=1\n", "recent files"},
        {"more recent files than are kept", "version=1\n[recent]\nsize=100000\n", "recent files"},
        {"a tab that is neither TV nor Radio", "version=1\n[window]\ntab=7\n", "the tab"},
        {"a charset no one knows",
         "version=1\n[charsets]\n1\\image=/tmp/a.bin\n1\\charset=NO-SUCH-CHARSET\nsize=1\n",
         "the name charsets of images"},
    };
    return files;
}

// Writes the damaged file at path; folder is what "%FOLDER%" stands for.
inline void WriteDamagedSettings(const DamagedSettings& damaged, const QString& path, const QString& folder)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write a settings file");
    QByteArray text = damaged.text;
    text.replace("%FOLDER%", folder.toUtf8());
    file.write(text);
}

} // namespace korvex::testing
