// korvex-cli: the channel list of a flash image, without a display.

#include "tools/Cli.h"
#include "tools/CliSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

bool WriteAll(std::FILE* stream, const QByteArray& bytes)
{
    if (!bytes.isEmpty() && std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream) !=
                                static_cast<std::size_t>(bytes.size()))
        return false;
    return std::fflush(stream) == 0;
}

// export draws a PDF's text, which takes Qt's GUI module; every other command
// does with Qt Core alone and loads no platform.
bool DrawsText(int argc, char* argv[]) { return argc > 1 && std::strcmp(argv[1], "export") == 0; }

QtMessageHandler startUpHandler = nullptr;

// While the GUI module starts, its remarks on the desktop session (a missing
// XDG runtime folder, say) are dropped: they say nothing about the run, whose
// standard error holds one line. Critical and fatal messages still go out.
void KeepSevereMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        startUpHandler(type, context, message);
}

} // namespace

int main(int argc, char* argv[])
{
    // Names in an image are bytes of the system's charset: the locale's.
    std::setlocale(LC_ALL, "");
    std::unique_ptr<QCoreApplication> app;
    if (DrawsText(argc, argv)) {
        // korvex-cli shows no window: it draws on the offscreen platform,
        // with a display or without one, whatever platform is asked for.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        startUpHandler = qInstallMessageHandler(KeepSevereMessages);
        app = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler(startUpHandler);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("korvex-cli"));

    const korvex::cli::CliResult result = korvex::cli::RunCli(QCoreApplication::arguments());
    // A dump cut short by a full disk or a closed pipe must not end as success.
    // The image a command wrote is on disk by now: its lost report is no
    // reason to say that nothing was written.
    if (!WriteAll(stdout, result.out)) {
        if (!result.written.isEmpty()) {
            WriteAll(stderr, korvex::cli::StandardErrorLine(
                                 QStringLiteral("korvex-cli: standard output: cannot write the report; %1 was written")
                                     .arg(result.written)));
            return korvex::cli::kExitWrittenUnreported;
        }
        WriteAll(stderr, QByteArrayLiteral("korvex-cli: standard output: cannot write\n"));
        return korvex::cli::kExitUsage;
    }
    WriteAll(stderr, result.err);
    return result.exitCode;
}
