#include "Start.h"

#include "BCPort.h"
#include "Commands.h"
#include "Console.h"
#include "FileSafety.h"
#include "Messages.h"
#include "ShownText.h"
#include "Trace.h"
#include "Version.h"

#include <QCoreApplication>
#include <QDir>

namespace {

void sayFailure(const QString& message)
{
    if (!message.isEmpty())
        writeError(QStringLiteral("%1: %2\n").arg(QLatin1String(CliProgramName), message));
}

// The copyright line as it is, then the licence in the interface's language.
QString versionNotice()
{
    const QString notice = QString::fromUtf8(RC_VERSION_NOTICE);
    return notice.left(notice.indexOf(QLatin1Char('\n')) + 1) +
           QCoreApplication::translate(
               "Cli", "Лицензия GPLv3+: GNU GPL версии 3 или более поздней "
                      "<https://gnu.org/licenses/gpl.html>,\n"
                      "с дополнительным условием: при передаче программы указание её авторов "
                      "обязательно.\n"
                      "Это свободная программа: её можно изменять и распространять.\n"
                      "НИКАКИХ ГАРАНТИЙ в пределах, допускаемых законом.\n");
}

ExitStatus runAction(const CliArguments& arguments, const Interrupt& interrupt)
{
    switch (arguments.action) {
    case CliArguments::Action::Help:
        writeOut(usageText(arguments.command));
        return ExitDone;
    case CliArguments::Action::Version:
        writeOut(QStringLiteral("%1 %2 (%3)\n")
                     .arg(QLatin1String(CliProgramName), QLatin1String(RC_VERSION),
                          QLatin1String(RC_RELEASE_DATE)) +
                 versionNotice());
        return ExitDone;
    case CliArguments::Action::Bad:
        sayFailure(refusalLine(arguments.error));
        return ExitBadInput;
    case CliArguments::Action::Run:
        break;
    }

    try {
        // Lines appended to a table file, the log or the receiver's old table would spoil it, or
        // be lost when that is saved over them.
        for (const QString& other : {arguments.file, arguments.logFile, arguments.backupFile}) {
            if (!arguments.traceFile.isEmpty() && !other.isEmpty() &&
                sameFile(arguments.traceFile, other))
                throw CliFailure{
                    ExitBadInput,
                    QCoreApplication::translate("Cli", "Журнал обмена %1 — это файл %2")
                        .arg(shownText(QDir::toNativeSeparators(arguments.traceFile)),
                             shownText(QDir::toNativeSeparators(other)))};
        }
        const TraceOutput trace(arguments.trace, arguments.traceFile);
        return runCommand(arguments, interrupt);
    } catch (const CliFailure& failure) {
        sayFailure(failure.message);
        return failure.status;
    } catch (const ESerialError& error) {
        sayFailure(failureSentence(error.message()));
        return ExitPortFailure;
    }
}

} // namespace

ExitStatus runCli(const CliArguments& arguments, const Interrupt& interrupt)
{
    const ExitStatus status = runAction(arguments, interrupt);
    // What was printed but not taken by standard output (a closed pipe, a full disk), or by the
    // trace file, fails a command that would have ended well; a failure of its own stays the one
    // told.
    if (status != ExitDone && status != ExitDifferent)
        return status;
    if (outputFailed()) {
        sayFailure(QCoreApplication::translate("Cli", "Стандартный вывод не принял текст: %1")
                       .arg(outputFailure()));
        return ExitFileNotWritten;
    }
    if (!traceFailure().isEmpty()) {
        sayFailure(traceFailure());
        return ExitFileNotWritten;
    }
    return status;
}
