#pragma once
// Points XDG_STATE_HOME (and, for a window, XDG_CONFIG_HOME) at folders of
// the test's own for as long as it lives, so that no test, picture maker or
// measurement reads or leaves journals, locks or settings in the folders of
// whoever runs it, and none depends on another's; each variable is put back
// as it was after.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace korvex::testing {

class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const std::optional<QByteArray>& value) : name_(name)
    {
        if (qEnvironmentVariableIsSet(name))
            previous_ = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnvironmentVariable()
    {
        if (previous_)
            qputenv(name_, *previous_);
        else
            qunsetenv(name_);
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> previous_;
};

class TemporaryStateHome {
public:
    TemporaryStateHome() : variable_("XDG_STATE_HOME", QFile::encodeName(dir_.path())) {}

    // $XDG_STATE_HOME itself; Korvex's own folder is "korvex" in it.
    QString Path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    ScopedEnvironmentVariable variable_;
};

// The desktop's folders for settings and state, both new and empty: a window
// started now reads no settings file, as at a first run.
class TemporaryDesktopFolders {
public:
    TemporaryDesktopFolders()
        : config_("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("config")))),
          state_("XDG_STATE_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("state"))))
    {
    }

private:
    QTemporaryDir dir_;
    ScopedEnvironmentVariable config_;
    ScopedEnvironmentVariable state_;
};

} // namespace korvex::testing
