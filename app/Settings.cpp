#include "app/Settings.h"

#include "app/StateFolder.h"
#include "codepage/NameCharset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>
#include <utility>

namespace korvex {
namespace {

struct ListKindName {
    ListKind kind;
    const char* key;
    const char* problem;
};

constexpr std::array kListKinds{
    ListKindName{ListKind::Satellites, "satellites", "the columns of the satellite list"},
    ListKindName{ListKind::Transponders, "transponders", "the columns of the transponder list"},
    ListKindName{ListKind::Programs, "programs", "the columns of the program list"},
};

struct FileDialogName {
    FileDialogKind dialog;
    const char* key;
};

constexpr std::array kFileDialogs{
    FileDialogName{FileDialogKind::Open, "open"},         FileDialogName{FileDialogKind::Save, "save"},
    FileDialogName{FileDialogKind::Earlier, "earlier"},   FileDialogName{FileDialogKind::ScanTable, "scantable"},
    FileDialogName{FileDialogKind::Export, "export"},
};

// Reads values from the file, each strictly: a key that is not there is the
// default and no problem; one that is there but does not read as a value in
// range is the default and a problem.
class Reader {
public:
    explicit Reader(QSettings& file) : file_(file) {}

    bool Has(const QString& key) const { return file_.contains(key); }

    std::optional<int> Int(const QString& key, int lowest, int highest) const
    {
        const std::optional<QString> text = Text(key);
        if (!text)
            return std::nullopt;
        bool ok = false;
        const int number = text->trimmed().toInt(&ok);
        if (!ok || number < lowest || number > highest)
            return std::nullopt;
        return number;
    }

    // A list of numbers written as "1 2 3"; nullopt when any is not a number
    // in range.
    std::optional<std::vector<int>> Ints(const QString& key, int lowest, int highest) const
    {
        const std::optional<QString> text = Text(key);
        if (!text)
            return std::nullopt;
        std::vector<int> numbers;
        for (const QString& word : text->split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int number = word.toInt(&ok);
            if (!ok || number < lowest || number > highest)
                return std::nullopt;
            numbers.push_back(number);
        }
        return numbers;
    }

    // A value as text. The file holds text only; a value this process wrote
    // may still be held with its own type. A list (a value with commas that
    // are not quoted) is no value Korvex writes.
    std::optional<QString> Text(const QString& key) const
    {
        const QVariant value = file_.value(key);
        if (!value.isValid() || value.userType() == QMetaType::QStringList || !value.canConvert<QString>())
            return std::nullopt;
        return value.toString();
    }

private:
    QSettings& file_;
};

QString IntsText(const std::vector<int>& numbers)
{
    QStringList words;
    for (const int number : numbers)
        words << QString::number(number);
    return words.join(QLatin1Char(' '));
}

// True when order is a permutation of 0 … count-1.
bool IsOrderOf(const std::vector<int>& order, std::size_t count)
{
    if (order.size() != count)
        return false;
    std::vector<int> sorted = order;
    std::ranges::sort(sorted);
    std::vector<int> expected(count);
    std::iota(expected.begin(), expected.end(), 0);
    return sorted == expected;
}

bool IsSideInRange(int side) { return side > 0 && side <= Settings::kLargestSide; }

// An image Korvex may list among the recent files: an absolute path to a
// regular file, or to nothing any more (shown greyed). A folder or a device
// was never an image Korvex opened.
bool CanBeRecentFile(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    const QFileInfo info(path);
    return !info.exists() || info.isFile();
}

QString DialogKey(const QString& key)
{
    // Keys are the previews' own names; keep them to one level of the file.
    QString safe = key;
    safe.replace(QLatin1Char('/'), QLatin1Char('-'));
    safe.replace(QLatin1Char('\\'), QLatin1Char('-'));
    return safe;
}

} // namespace

QString KorvexConfigFolder()
{
    return KorvexFolderIn("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString KorvexSettingsFile()
{
    return KorvexConfigFolder() + QStringLiteral("/korvex.conf");
}

Settings::Settings(QString filePath) : path_(std::move(filePath))
{
    Read();
}

void Settings::Read()
{
    const QFileInfo info(path_);
    if (!info.exists())
        return;
    if (!info.isFile() || !info.isReadable()) {
        unreadable_ = true;
        return;
    }
    // An empty file holds no settings to lose.
    if (info.size() == 0)
        return;
    QSettings file(path_, QSettings::IniFormat);
    const Reader read(file);
    // A file of another shape, or one that is no settings file at all, is
    // dropped whole: its values cannot be told from damage.
    if (file.status() != QSettings::NoError || read.Int(QStringLiteral("version"), kVersion, kVersion) != kVersion) {
        unreadable_ = true;
        return;
    }

    const auto problem = [this](const char* what) {
        const QString text = QString::fromUtf8(what);
        if (!problems_.contains(text))
            problems_ << text;
    };

    // Recent files: an array of paths, the latest first.
    if (read.Has(QStringLiteral("recent/size"))) {
        const std::optional<int> count = read.Int(QStringLiteral("recent/size"), 0, kRecentFiles);
        if (!count)
            problem("recent files");
        for (int i = 1; i <= count.value_or(0); ++i) {
            const std::optional<QString> path = read.Text(QStringLiteral("recent/%1/path").arg(i));
            if (path && CanBeRecentFile(*path) && !recent_.contains(*path))
                recent_ << *path;
            else
                problem("recent files");
        }
    }

    // The window: a place and size, or nothing at all.
    if (read.Has(QStringLiteral("window/width")) || read.Has(QStringLiteral("window/height"))) {
        const auto x = read.Int(QStringLiteral("window/x"), -kLargestSide, kLargestSide);
        const auto y = read.Int(QStringLiteral("window/y"), -kLargestSide, kLargestSide);
        const auto width = read.Int(QStringLiteral("window/width"), 1, kLargestSide);
        const auto height = read.Int(QStringLiteral("window/height"), 1, kLargestSide);
        if (x && y && width && height)
            placement_.normal = QRect(*x, *y, *width, *height);
        else
            problem("the window's size");
    }
    if (read.Has(QStringLiteral("window/maximised"))) {
        const auto maximised = read.Int(QStringLiteral("window/maximised"), 0, 1);
        placement_.maximised = maximised.value_or(0) == 1;
        if (!maximised)
            problem("the window's size");
    }
    if (read.Has(QStringLiteral("window/tree"))) {
        const auto width = read.Int(QStringLiteral("window/tree"), 0, kLargestSide);
        treeWidth_ = width.value_or(0);
        if (!width)
            problem("the width of the tree");
    }
    if (read.Has(QStringLiteral("window/tab"))) {
        const auto tab = read.Int(QStringLiteral("window/tab"), 0, 1);
        kindTab_ = tab.value_or(0);
        if (!tab)
            problem("the tab");
    }

    for (const ListKindName& kind : kListKinds) {
        const QString widthsKey = QStringLiteral("columns/%1-widths").arg(QLatin1String(kind.key));
        const QString orderKey = QStringLiteral("columns/%1-order").arg(QLatin1String(kind.key));
        if (!read.Has(widthsKey) && !read.Has(orderKey))
            continue;
        const auto widths = read.Ints(widthsKey, 0, kLargestSide);
        const auto order = read.Has(orderKey) ? read.Ints(orderKey, 0, kLargestSide) : std::vector<int>{};
        if (widths && !widths->empty() && order && (order->empty() || IsOrderOf(*order, widths->size())))
            columns_[kind.kind] = ColumnLayout{*widths, *order};
        else
            problem(kind.problem);
    }

    file.beginGroup(QStringLiteral("dialogs"));
    const QStringList dialogs = file.childKeys();
    file.endGroup();
    for (const QString& key : dialogs) {
        const auto sides = read.Ints(QStringLiteral("dialogs/") + key, 1, kLargestSide);
        if (sides && sides->size() == 2)
            dialogSizes_[key] = QSize((*sides)[0], (*sides)[1]);
        else
            problem("the sizes of the previews");
    }

    for (const FileDialogName& dialog : kFileDialogs) {
        const QString key = QStringLiteral("folders/%1").arg(QLatin1String(dialog.key));
        if (!read.Has(key))
            continue;
        const std::optional<QString> folder = read.Text(key);
        if (folder && QDir::isAbsolutePath(*folder))
            folders_[dialog.dialog] = *folder;
        else
            problem("the folders of the file dialogs");
    }

    if (read.Has(QStringLiteral("charsets/size"))) {
        const std::optional<int> count = read.Int(QStringLiteral("charsets/size"), 0, kRememberedCharsets);
        if (!count)
            problem("the name charsets of images");
        for (int i = 1; i <= count.value_or(0); ++i) {
            const auto image = read.Text(QStringLiteral("charsets/%1/image").arg(i));
            const auto charset = read.Text(QStringLiteral("charsets/%1/charset").arg(i));
            if (image && charset && QDir::isAbsolutePath(*image) && KnownCharset(charset->toStdString()))
                charsets_.emplace_back(*image, charset->toStdString());
            else
                problem("the name charsets of images");
        }
    }
}

QString Settings::Problems() const
{
    if (unreadable_)
        return QStringLiteral("The settings could not be read and were reset to the defaults.");
    if (problems_.isEmpty())
        return {};
    return QStringLiteral("Some settings could not be read and were reset: %1.")
        .arg(problems_.join(QStringLiteral(", ")));
}

bool Settings::Save()
{
    if (path_.isEmpty() || !changed_)
        return true;
    // Whole: whatever the file held before, damage included, gives way to
    // the settings as they are now. QSettings keeps a file it could not
    // parse rather than overwrite it, so such a file goes first.
    if (unreadable_ && QFileInfo(path_).isFile())
        QFile::remove(path_);
    QSettings file(path_, QSettings::IniFormat);
    file.clear();
    file.setValue(QStringLiteral("version"), kVersion);

    file.beginWriteArray(QStringLiteral("recent"), static_cast<int>(recent_.size()));
    for (int i = 0; i < recent_.size(); ++i) {
        file.setArrayIndex(i);
        file.setValue(QStringLiteral("path"), recent_[i]);
    }
    file.endArray();

    if (placement_.normal.isValid()) {
        file.setValue(QStringLiteral("window/x"), placement_.normal.x());
        file.setValue(QStringLiteral("window/y"), placement_.normal.y());
        file.setValue(QStringLiteral("window/width"), placement_.normal.width());
        file.setValue(QStringLiteral("window/height"), placement_.normal.height());
    }
    file.setValue(QStringLiteral("window/maximised"), placement_.maximised ? 1 : 0);
    file.setValue(QStringLiteral("window/tree"), treeWidth_);
    file.setValue(QStringLiteral("window/tab"), kindTab_);

    for (const ListKindName& kind : kListKinds) {
        const auto layout = columns_.find(kind.kind);
        if (layout == columns_.end())
            continue;
        file.setValue(QStringLiteral("columns/%1-widths").arg(QLatin1String(kind.key)),
                      IntsText(layout->second.widths));
        if (!layout->second.order.empty())
            file.setValue(QStringLiteral("columns/%1-order").arg(QLatin1String(kind.key)),
                          IntsText(layout->second.order));
    }
    for (const auto& [key, size] : dialogSizes_)
        file.setValue(QStringLiteral("dialogs/") + key, IntsText({size.width(), size.height()}));
    for (const FileDialogName& dialog : kFileDialogs)
        if (const auto folder = folders_.find(dialog.dialog); folder != folders_.end())
            file.setValue(QStringLiteral("folders/%1").arg(QLatin1String(dialog.key)), folder->second);

    file.beginWriteArray(QStringLiteral("charsets"), static_cast<int>(charsets_.size()));
    for (std::size_t i = 0; i < charsets_.size(); ++i) {
        file.setArrayIndex(static_cast<int>(i));
        file.setValue(QStringLiteral("image"), charsets_[i].first);
        file.setValue(QStringLiteral("charset"), QString::fromStdString(charsets_[i].second));
    }
    file.endArray();

    file.sync();
    if (file.status() != QSettings::NoError)
        return false;
    changed_ = false;
    unreadable_ = false;
    return true;
}

void Settings::AddRecentFile(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList recent{absolute};
    for (const QString& other : recent_)
        if (other != absolute && recent.size() < kRecentFiles)
            recent << other;
    if (recent == recent_)
        return;
    recent_ = recent;
    Changed();
}

void Settings::RemoveRecentFile(const QString& path)
{
    if (recent_.removeAll(path) > 0)
        Changed();
}

void Settings::ClearRecentFiles()
{
    if (recent_.isEmpty())
        return;
    recent_.clear();
    Changed();
}

void Settings::SetPlacement(const WindowPlacement& placement)
{
    const QRect& normal = placement.normal;
    const bool inRange = normal.isNull() ||
                         (IsSideInRange(normal.width()) && IsSideInRange(normal.height()) &&
                          std::abs(normal.x()) <= kLargestSide && std::abs(normal.y()) <= kLargestSide);
    if (!inRange || placement == placement_)
        return;
    placement_ = placement;
    Changed();
}

void Settings::SetTreeWidth(int width)
{
    if (width < 0 || width > kLargestSide || width == treeWidth_)
        return;
    treeWidth_ = width;
    Changed();
}

void Settings::SetKindTab(int tab)
{
    if (tab < 0 || tab > 1 || tab == kindTab_)
        return;
    kindTab_ = tab;
    Changed();
}

const ColumnLayout& Settings::Columns(ListKind kind) const
{
    static const ColumnLayout none;
    const auto layout = columns_.find(kind);
    return layout == columns_.end() ? none : layout->second;
}

void Settings::SetColumns(ListKind kind, const ColumnLayout& layout)
{
    const bool inRange = std::ranges::all_of(layout.widths, [](int w) { return w >= 0 && w <= kLargestSide; }) &&
                         (layout.order.empty() || IsOrderOf(layout.order, layout.widths.size()));
    if (!inRange || Columns(kind) == layout)
        return;
    if (layout.widths.empty())
        columns_.erase(kind);
    else
        columns_[kind] = layout;
    Changed();
}

void Settings::CheckColumnCount(ListKind kind, int count)
{
    const auto layout = columns_.find(kind);
    if (layout == columns_.end() || static_cast<int>(layout->second.widths.size()) == count)
        return;
    columns_.erase(layout);
    for (const ListKindName& name : kListKinds)
        if (name.kind == kind && !problems_.contains(QString::fromUtf8(name.problem)))
            problems_ << QString::fromUtf8(name.problem);
}

QSize Settings::DialogSize(const QString& key) const
{
    const auto size = dialogSizes_.find(DialogKey(key));
    return size == dialogSizes_.end() ? QSize() : size->second;
}

void Settings::SetDialogSize(const QString& key, QSize size)
{
    if (!IsSideInRange(size.width()) || !IsSideInRange(size.height()) || DialogSize(key) == size)
        return;
    dialogSizes_[DialogKey(key)] = size;
    Changed();
}

void Settings::ResetLayout()
{
    if (placement_ == WindowPlacement{} && treeWidth_ == 0 && kindTab_ == 0 && columns_.empty() &&
        dialogSizes_.empty())
        return;
    placement_ = {};
    treeWidth_ = 0;
    kindTab_ = 0;
    columns_.clear();
    dialogSizes_.clear();
    Changed();
}

QString Settings::Folder(FileDialogKind dialog) const
{
    const auto folder = folders_.find(dialog);
    return folder == folders_.end() ? QString() : folder->second;
}

void Settings::SetFolder(FileDialogKind dialog, const QString& folder)
{
    if (!QDir::isAbsolutePath(folder) || Folder(dialog) == folder)
        return;
    folders_[dialog] = folder;
    Changed();
}

std::optional<std::string> Settings::CharsetFor(const QString& imagePath) const
{
    const QString absolute = QFileInfo(imagePath).absoluteFilePath();
    for (const auto& [image, charset] : charsets_)
        if (image == absolute)
            return charset;
    return std::nullopt;
}

void Settings::SetCharsetFor(const QString& imagePath, const std::string& charset)
{
    const QString absolute = QFileInfo(imagePath).absoluteFilePath();
    if (!charsets_.empty() && charsets_.front().first == absolute && charsets_.front().second == charset)
        return;
    std::erase_if(charsets_, [&absolute](const auto& entry) { return entry.first == absolute; });
    charsets_.insert(charsets_.begin(), {absolute, charset});
    if (charsets_.size() > static_cast<std::size_t>(kRememberedCharsets))
        charsets_.resize(kRememberedCharsets);
    Changed();
}

} // namespace korvex
