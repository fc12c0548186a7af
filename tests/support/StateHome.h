#pragma once
// Points XDG_STATE_HOME at a folder of the test's own for as long as it
// lives, so that no test reads or leaves journals and locks in the state
// folder of whoever runs it; the variable is put back as it was after.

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

} // namespace korvex::testing
