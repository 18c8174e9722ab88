// The console program's command table, and the parse of a command line against it: each
// command with the operands and options it takes, and its help.
#include "Arguments.h"

namespace {

// One command: its name, what it takes and its help.
struct CommandForm
{
    CliCommand command;
    const char* name;
    int required; // PORT, then FILE (program: FILE alone)
    int optional;
    bool verify; // takes --verify
    const char* synopsis;
    const char* summary; // for the program's help
    const char* help;
};

const CommandForm Commands[] = {
    {CliCommand::Ports, "ports", 0, 0, false, "ports",
     "list the serial ports and their descriptions",
     "Lists the serial ports, one a line: the name, then its description where the system\n"
     "gives one. The same list as the window's port selector.\n"
     "Exit status: 0 done, 2 bad arguments, 3 the list cannot be read, 5 standard output\n"
     "failed (a closed pipe, a full disk).\n"},
    {CliCommand::Read, "read", 1, 1, false, "read PORT [FILE]",
     "read the receiver into a table file or to standard output",
     "Reads the receiver's twelve outputs and writes them as a table file, the window's format,\n"
     "to FILE (which is replaced only once the new one is whole) or to standard output.\n"
     "Exit status: 0 done, 2 bad arguments, 3 port failure, 4 no answer from the receiver,\n"
     "5 the file or standard output could not be written (an old file stays as it was).\n"},
    {CliCommand::Write, "write", 2, 0, true, "write PORT FILE [--verify]",
     "write a table file to the receiver (and read it back)",
     "Checks the table file FILE as the window's load does (a bad file is refused and nothing is\n"
     "sent), then sends the receiver the 49-byte write frame built from it.\n"
     "  --verify   then read the receiver back and compare it with the file; a receiver still\n"
     "             storing may not answer at once, so the request is repeated every 250 ms for\n"
     "             up to 3 s\n"
     "Exit status: 0 done (and equal), 1 the receiver differs from the file, 2 bad arguments or\n"
     "bad file, 3 port failure, 4 no answer from the receiver, 5 standard output failed.\n"},
    {CliCommand::Compare, "compare", 2, 0, false, "compare PORT FILE",
     "print each output where the receiver and a table file differ",
     "Reads the receiver and compares it with the table file FILE as a write of the file would\n"
     "send it; prints each output that differs, or that the receiver holds the same as the\n"
     "file when all twelve agree.\n"
     "Exit status: 0 equal, 1 different, 2 bad arguments or bad file, 3 port failure, 4 no\n"
     "answer from the receiver, 5 standard output failed.\n"},
    {CliCommand::Watch, "watch", 1, 0, false, "watch PORT",
     "print each button code the receiver reports, until Ctrl+C",
     "Prints each button code that the receiver reports, with the time, one a line, until\n"
     "Ctrl+C: press the buttons of a remote to learn their codes. Bytes that form no code are\n"
     "dropped after 200 ms of silence.\n"
     "Exit status: 0 ended by Ctrl+C, 2 bad arguments, 3 port failure, 5 standard output\n"
     "failed.\n"},
    {CliCommand::Program, "program", 1, 0, false, "program FILE [--port PORT] [--log LOG.csv]",
     "write and verify FILE into one receiver after another",
     "The bench loop: checks the table file FILE once, then for each receiver waits for its port\n"
     "to appear (PORT, or else any USB port that was not there when the loop started), writes\n"
     "FILE and verifies it as 'write --verify' does, prints one line (time, port, the adapter's\n"
     "serial number where known, result) and waits for the port to go away. A unit that failed\n"
     "is told with a bell and in capitals, and never counted as done. What it waits for is said\n"
     "on standard error, at the start and after each unit.\n"
     "  --port PORT   the port the receivers are plugged into\n"
     "  --log LOG.csv also append each line to LOG.csv (time,port,serial,result), before it\n"
     "                is printed; LOG.csv may not be FILE itself\n"
     "The first Ctrl+C ends the loop after the current unit, a second one at once, the current\n"
     "unit not done. Exit status: 0 every unit done, 1 a unit not done, 2 bad arguments or bad\n"
     "file, 3 the port list cannot be read, 5 the log or standard output cannot be written\n"
     "(the loop then ends as after one Ctrl+C).\n"},
};

const CommandForm* formOf(const QString& name)
{
    for (const CommandForm& form : Commands) {
        if (name == QLatin1String(form.name))
            return &form;
    }
    return nullptr;
}

const CommandForm* formOf(CliCommand command)
{
    for (const CommandForm& form : Commands) {
        if (form.command == command)
            return &form;
    }
    return nullptr;
}

CliArguments refuse(const QString& why)
{
    CliArguments arguments;
    arguments.action = CliArguments::Action::Bad;
    arguments.error = why;
    return arguments;
}

} // namespace

CliArguments parseArguments(const QStringList& args)
{
    CliArguments result;
    result.action = CliArguments::Action::Run;

    // --help and --version first: they answer whatever else the line holds.
    for (const QString& arg : args) {
        if (arg == QLatin1String("--"))
            break;
        if (arg == QLatin1String("--help") || arg == QLatin1String("--version")) {
            result.action = arg == QLatin1String("--help") ? CliArguments::Action::Help
                                                           : CliArguments::Action::Version;
            for (const QString& name : args) {
                if (const CommandForm* form = formOf(name)) {
                    result.command = form->command;
                    break;
                }
            }
            return result;
        }
    }

    const CommandForm* form = nullptr;
    QStringList operands;
    QString valueFor; // the option whose value comes next
    bool optionsEnded = false;
    for (const QString& arg : args) {
        if (!valueFor.isEmpty()) {
            if (arg.isEmpty())
                return refuse(QStringLiteral("option '%1' needs a value").arg(valueFor));
            (valueFor == QLatin1String("--port") ? result.port : result.logFile) = arg;
            valueFor.clear();
            continue;
        }
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && arg.size() > 1 && arg.startsWith(QLatin1Char('-'))) {
            if (arg == QLatin1String("--verify") && form && form->verify) {
                result.verify = true;
                continue;
            }
            if (arg == QLatin1String("--verify") && form)
                return refuse(QStringLiteral("option '--verify' belongs to write, not to %1")
                                  .arg(QLatin1String(form->name)));
            const bool valued = arg == QLatin1String("--port") || arg == QLatin1String("--log");
            if (valued && form && form->command == CliCommand::Program) {
                valueFor = arg;
                continue;
            }
            return refuse(QStringLiteral("unknown option '%1'").arg(arg));
        }
        if (!form) {
            form = formOf(arg);
            if (!form)
                return refuse(QStringLiteral("unknown command '%1'").arg(arg));
            continue;
        }
        operands << arg;
    }
    if (!form)
        return refuse(QStringLiteral("no command given"));
    if (!valueFor.isEmpty())
        return refuse(QStringLiteral("option '%1' needs a value").arg(valueFor));
    if (operands.size() < form->required) {
        const bool fileOnly = form->command == CliCommand::Program;
        const char* missing = operands.isEmpty() && form->required == 2 ? "a port and a file"
                              : operands.isEmpty() && !fileOnly         ? "a port"
                                                                        : "a file";
        return refuse(
            QStringLiteral("'%1' needs %2").arg(QLatin1String(form->name), QLatin1String(missing)));
    }
    if (operands.size() > form->required + form->optional)
        return refuse(QStringLiteral("unexpected argument '%1'")
                          .arg(operands.at(form->required + form->optional)));
    for (const QString& operand : operands) {
        if (operand.isEmpty())
            return refuse(QStringLiteral("an empty argument where a port or file is named"));
    }
    result.command = form->command;
    if (form->command == CliCommand::Program) {
        result.file = operands.value(0);
    } else {
        result.port = operands.value(0);
        result.file = operands.value(1);
    }
    return result;
}

QString usageText(CliCommand command)
{
    if (const CommandForm* form = formOf(command)) {
        return QStringLiteral("Usage: %1 %2\n%3")
            .arg(QLatin1String(CliProgramName), QLatin1String(form->synopsis),
                 QLatin1String(form->help));
    }
    QString commands;
    for (const CommandForm& form : Commands)
        commands += QStringLiteral("  %1  %2\n")
                        .arg(QLatin1String(form.synopsis), -26)
                        .arg(QLatin1String(form.summary));
    return QStringLiteral(R"(Usage: %1 COMMAND [ARGUMENTS]
Reads, writes and compares a twelve-output remote-control receiver over a serial line
(9600 bit/s, 8N1), without a window. Its messages are the window's, in Russian, or in English
when the interface language is English.
Commands:
%2  COMMAND --help              show the help of a command
  --help                      show this text and exit
  --version                   show the version and exit
PORT is a name that 'ports' lists (ttyUSB0, COM3) or a device path; FILE is a table file as
the window saves it.
Exit status: 0 done (and equal), 1 compared and different, 2 bad arguments or bad file,
3 port failure, 4 no answer from the receiver in time, 5 file or standard output not written,
130 interrupted by Ctrl+C (watch ends with 0; program as its help says).
Report bugs to rc-configurator@example.org.
)")
        .arg(QLatin1String(CliProgramName), commands);
}
