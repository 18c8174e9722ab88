// rc-configurator-cli: the receiver from a console. Start-up: the application object, the
// interface's language, the command line and Ctrl+C; then runCli (Start.h) answers the
// line, and tells every failure.
#include "Arguments.h"
#include "Console.h"
#include "Language.h"
#include "Start.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

// Qt says in four lines on standard error when the environment's locale is not a UTF-8 one (or is
// not installed), and then takes C.UTF-8 for characters, which is what this program needs. That
// would break the rule of one line a failure; Qt's other messages pass on as they are.
QtMessageHandler qtMessages = nullptr;

void passQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("Detected locale ")))
        return;
    if (qtMessages)
        qtMessages(type, context, text);
}

} // namespace

int main(int argc, char* argv[])
{
    qtMessages = qInstallMessageHandler(passQtMessage);
    QCoreApplication app(argc, argv);
    // The language first: the command line is refused in it.
    useLanguage(uiLanguageFor(QLocale().uiLanguages()));
    const CliArguments arguments = parseArguments(QCoreApplication::arguments().mid(1));
    // From here on Ctrl+C ends a command cleanly; the bench loop takes two presses, the first
    // letting the current unit finish.
    const Interrupt interrupt(arguments.command == CliCommand::Program ? 2 : 1);
    return runCli(arguments, interrupt);
}
