// rc-configurator-cli: the receiver from a console. Start-up: the command line, the
// application object, the interface's language, Ctrl+C, then the command; every failure ends
// here, as one line on standard error and its exit status.
#include "Arguments.h"
#include "BCPort.h"
#include "Commands.h"
#include "Console.h"
#include "Failure.h"
#include "Language.h"
#include "Version.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

const char Program[] = "rc-configurator-cli";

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

void sayFailure(const QString& message)
{
    if (!message.isEmpty())
        writeError(QStringLiteral("%1: %2\n").arg(QLatin1String(Program), message));
}

} // namespace

int main(int argc, char* argv[])
{
    qtMessages = qInstallMessageHandler(passQtMessage);
    QCoreApplication app(argc, argv);
    const CliArguments arguments = parseArguments(QCoreApplication::arguments().mid(1));
    // From here on Ctrl+C ends a command cleanly; the bench loop takes two presses, the first
    // letting the current unit finish.
    const Interrupt interrupt(arguments.command == CliCommand::Program ? 2 : 1);
    useLanguage(uiLanguageFor(QLocale().uiLanguages()));

    switch (arguments.action) {
    case CliArguments::Action::Help:
        writeOut(usageText(arguments.command));
        return ExitDone;
    case CliArguments::Action::Version:
        writeOut(QStringLiteral("%1 %2 (%3)\n")
                     .arg(QLatin1String(Program), QLatin1String(RC_VERSION),
                          QLatin1String(RC_RELEASE_DATE)) +
                 QString::fromUtf8(RC_VERSION_NOTICE));
        return ExitDone;
    case CliArguments::Action::Bad:
        sayFailure(
            QStringLiteral("%1 (try '%2 --help')").arg(arguments.error, QLatin1String(Program)));
        return ExitBadInput;
    case CliArguments::Action::Run:
        break;
    }

    try {
        return runCommand(arguments, interrupt);
    } catch (const CliFailure& failure) {
        sayFailure(failure.message);
        return failure.status;
    } catch (const ESerialError& error) {
        // As the window's error box shows it: the message and a full stop.
        sayFailure(error.message() + QLatin1Char('.'));
        return ExitPortFailure;
    }
}
