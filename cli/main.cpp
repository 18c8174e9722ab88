// rc-configurator-cli: the receiver from a console. Start-up: the application object, the
// interface's language, the command line and Ctrl+C; then runCli (Start.h) answers the
// line, and tells every failure.
#include "Arguments.h"
#include "Console.h"
#include "FileSafety.h"
#include "Language.h"
#include "Start.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>

#include <memory>

namespace {

// Qt says in four lines on standard error when the environment's locale is not a UTF-8 one (or is
// not installed), and then takes C.UTF-8 for characters, which is what this program needs. That
// would break the rule of one line a failure; Qt's other messages pass on as they are.
QtMessageHandler qtMessages = nullptr;

void passQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("Detected locale ")))
        return;
    // Qt GUI (the sheet command) looks for a runtime folder it does not need here.
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: ")) &&
        text.contains(QLatin1String("runtime")))
        return;
    if (qtMessages)
        qtMessages(type, context, text);
}

// Whether the line asks for a settings sheet, which alone draws and so needs Qt GUI. Read before
// any application exists: only the command's name counts, which is plain ASCII in any encoding.
bool drawsSheet(int argc, char* argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const CliArguments parsed = parseArguments(args);
    return parsed.action == CliArguments::Action::Run && parsed.command == CliCommand::Sheet;
}

// The arguments after the program's name. Linux names are bytes, and a file's name may be no
// UTF-8 (a CP1251 name from an older system): each argument is taken as the bytes it is, so that
// such a file opens as named. Windows gives the line as UTF-16 already.
QStringList commandLine([[maybe_unused]] int argc, [[maybe_unused]] char* argv[])
{
#ifdef Q_OS_WIN
    return QCoreApplication::arguments().mid(1);
#else
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << fileNameFromBytes(QByteArray(argv[i]));
    return args;
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    qtMessages = qInstallMessageHandler(passQtMessage);
    // The sheet on Qt GUI's minimal platform with the system's font database: no display is
    // needed, on Linux as on Windows. Every other command stays on Qt Core.
    std::unique_ptr<QCoreApplication> app;
    if (drawsSheet(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The language first: the command line is refused in it.
    useLanguage(uiLanguageFor(QLocale().uiLanguages()));
    const CliArguments arguments = parseArguments(commandLine(argc, argv));
    // From here on Ctrl+C ends a command cleanly; the bench loop takes two presses, the first
    // letting the current unit finish.
    const Interrupt interrupt(arguments.command == CliCommand::Program ? 2 : 1);
    return runCli(arguments, interrupt);
}
