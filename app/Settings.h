#pragma once
// What Korvex remembers from one run to the next: the images opened lately,
// the window as the user left it, the folders the file dialogs were last in
// and the name charset chosen for an image. The XDG base directory rules put
// a program's settings in $XDG_CONFIG_HOME (an absolute path; a relative one
// is ignored), else in ~/.config; Korvex keeps one INI file in a folder of
// its own there, with a version key so that a later shape of the file can
// take over or drop older keys.
//
// The file is read once, whole, into plain values, each checked against its
// range. A value that cannot be read or lies out of range is the default, and
// Problems() names it for the status line; the file is rewritten whole at the
// next Save after a change, so that a damaged file heals without being
// deleted by hand. Nothing here ever stops Korvex from starting.

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvex {

// $XDG_CONFIG_HOME/korvex, or ~/.config/korvex. Not created here.
QString KorvexConfigFolder();
// The settings file in that folder.
QString KorvexSettingsFile();

// The lists whose columns are remembered apart: satellites, transponders and
// programs (all programs and a transponder's programs share their columns).
enum class ListKind { Satellites, Transponders, Programs };

struct ColumnLayout {
    // Per column, in the model's order: the width the user gave it, or 0 for
    // a column fitted to its contents.
    std::vector<int> widths;
    // The column shown at each place, left to right; empty for the model's
    // own order.
    std::vector<int> order;

    bool operator==(const ColumnLayout&) const = default;
};

struct WindowPlacement {
    // The window's place and size when not maximised; null (QRect()) for the
    // template's size, centred on the screen.
    QRect normal;
    bool maximised = false;

    bool operator==(const WindowPlacement&) const = default;
};

// The file dialogs that each start in the folder they were last in.
enum class FileDialogKind { Open, Save, Earlier, ScanTable, Export };

class Settings {
public:
    static constexpr int kVersion = 1;
    static constexpr int kRecentFiles = 10;
    // Images whose name charset is remembered, the latest chosen first.
    static constexpr int kRememberedCharsets = 50;
    // The largest window, dialog or column side taken from the file, in
    // pixels; anything larger is damage, not a screen.
    static constexpr int kLargestSide = 32767;

    // Defaults only, kept in memory and never written.
    Settings() = default;
    // Reads the file at filePath; a file that is not there is all defaults.
    explicit Settings(QString filePath);

    // A sentence for the status line naming what could not be read and was
    // reset ("Some settings could not be read and were reset: recent files,
    // the window's size."); empty when everything was read.
    QString Problems() const;

    // Writes every setting to the file, whole, when one changed since it was
    // read or last saved. False when the file could not be written.
    bool Save();

    // The images opened or saved lately, the latest first, at most
    // kRecentFiles; each an absolute path.
    const QStringList& RecentFiles() const { return recent_; }
    void AddRecentFile(const QString& path);
    void RemoveRecentFile(const QString& path);
    void ClearRecentFiles();

    const WindowPlacement& Placement() const { return placement_; }
    void SetPlacement(const WindowPlacement& placement);
    // The width of the channel tree beside the list; 0 for the template's.
    int TreeWidth() const { return treeWidth_; }
    void SetTreeWidth(int width);
    // The TV (0) or Radio (1) tab last shown.
    int KindTab() const { return kindTab_; }
    void SetKindTab(int tab);
    const ColumnLayout& Columns(ListKind kind) const;
    void SetColumns(ListKind kind, const ColumnLayout& layout);
    // Drops a remembered layout that does not have `count` columns (a width
    // for a column the list does not have), naming it among the problems.
    void CheckColumnCount(ListKind kind, int count);
    // The size the user gave a dialog, by the dialog's key; empty when none.
    QSize DialogSize(const QString& key) const;
    const std::map<QString, QSize>& DialogSizes() const { return dialogSizes_; }
    void SetDialogSize(const QString& key, QSize size);
    // Every size, split, column and tab back to the defaults.
    void ResetLayout();

    // The folder the dialog was last in; empty when none is remembered.
    QString Folder(FileDialogKind dialog) const;
    void SetFolder(FileDialogKind dialog, const QString& folder);

    // The name charset the user chose for the image at this path, if any.
    std::optional<std::string> CharsetFor(const QString& imagePath) const;
    void SetCharsetFor(const QString& imagePath, const std::string& charset);

private:
    void Read();
    void Changed() { changed_ = true; }

    QString path_;
    bool changed_ = false;
    bool unreadable_ = false;
    QStringList problems_;

    QStringList recent_;
    WindowPlacement placement_;
    int treeWidth_ = 0;
    int kindTab_ = 0;
    std::map<ListKind, ColumnLayout> columns_;
    std::map<QString, QSize> dialogSizes_;
    std::map<FileDialogKind, QString> folders_;
    // The latest chosen first: image path, charset.
    std::vector<std::pair<QString, std::string>> charsets_;
};

} // namespace korvex
