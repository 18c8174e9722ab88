// The console program's command table, and the parse of a command line against it: each
// command with the operands and options it takes, and its help.
#include "Arguments.h"

#include "ShownText.h"

#include <QCoreApplication>

namespace {

// One command: its name, what it takes and its help.
struct CommandForm
{
    CliCommand command;
    // Compared case-sensitively with each word that is not an option. The first match becomes the
    // command, so a port or file spelled like a command name after it stays an operand.
    const char* name;
    int required; // PORT, then FILE (program: FILE alone; sheet: FILE, then SHEET.pdf)
    // How many operands may follow the required ones; required plus optional is the cap. For
    // example, read has 1 and 1, so "read ttyUSB0 a.rctable b" is refused, naming "b", the operand
    // at index 2.
    int optional;
    bool verify;          // takes --verify
    bool opensPort;       // takes --trace and --trace-file
    bool json;            // takes --json (write only with --verify)
    const char* synopsis; // these three in the interface's language
    // Shown beside the synopsis in the command list of the program's help, the synopsis padded to
    // 26 characters.
    const char* summary;  // for the program's help
    // Printed by usageText after the "Запуск:" line. The --json and --trace lines that follow it
    // come from the json and opensPort flags, not from this text.
    const char* help;
};

// The texts are the interface's, looked up in context "Cli" where they are shown.
const CommandForm Commands[] = {
    {CliCommand::Ports, "ports", 0, 0, false, false, true, "ports",
     QT_TRANSLATE_NOOP("Cli", "перечислить последовательные порты и их описания"),
     QT_TRANSLATE_NOOP(
         "Cli", "Перечисляет последовательные порты, по одному в строке: имя, затем описание,\n"
                "если система его даёт. Тот же список, что в выборе порта в окне.\n"
                "Код выхода: 0 готово, 2 неверные аргументы, 3 список не прочитать,\n"
                "5 стандартный вывод не принял текст (закрытый канал, полный диск).\n")},
    {CliCommand::Read, "read", 1, 1, false, true, true,
     QT_TRANSLATE_NOOP("Cli", "read ПОРТ [ФАЙЛ]"),
     QT_TRANSLATE_NOOP("Cli", "считать приёмник в файл таблицы или на стандартный вывод"),
     QT_TRANSLATE_NOOP(
         "Cli", "Считывает двенадцать выходов приёмника и пишет их файлом таблицы, в формате\n"
                "окна, в ФАЙЛ (он заменяется, только когда новый записан целиком) или на\n"
                "стандартный вывод.\n"
                "Код выхода: 0 готово, 2 неверные аргументы, 3 сбой порта, 4 приёмник не\n"
                "ответил, 5 файл или стандартный вывод не записан (старый файл остаётся\n"
                "как был).\n")},
    {CliCommand::Write, "write", 2, 0, true, true, true,
     QT_TRANSLATE_NOOP("Cli", "write ПОРТ ФАЙЛ [--verify] [--backup СТАРЫЙ]"),
     QT_TRANSLATE_NOOP("Cli", "записать файл таблицы в приёмник (и считать обратно)"),
     QT_TRANSLATE_NOOP(
         "Cli", "Проверяет файл таблицы ФАЙЛ, как его проверяет загрузка в окне (плохой файл\n"
                "отклоняется, и ничего не отправляется), затем отправляет приёмнику\n"
                "49-байтовый кадр записи из него.\n"
                "  --verify          затем считать приёмник и сравнить с файлом; приёмник,\n"
                "                    который ещё сохраняет, может ответить не сразу, поэтому\n"
                "                    запрос повторяется каждые 250 мс до 3 с\n"
                "  --backup СТАРЫЙ   сначала считать приёмник и сохранить то, что он хранит,\n"
                "                    файлом таблицы в СТАРЫЙ (он заменяется, только когда\n"
                "                    новый записан целиком); если приёмник не ответил или\n"
                "                    СТАРЫЙ не записать, ничего не отправляется. СТАРЫЙ не\n"
                "                    может быть самим ФАЙЛОМ\n"
                "Код выхода: 0 готово (и совпало), 1 приёмник отличается от файла,\n"
                "2 неверные аргументы или плохой файл, 3 сбой порта, 4 приёмник не ответил,\n"
                "5 СТАРЫЙ или стандартный вывод не записан.\n")},
    {CliCommand::Compare, "compare", 2, 0, false, true, true,
     QT_TRANSLATE_NOOP("Cli", "compare ПОРТ ФАЙЛ"),
     QT_TRANSLATE_NOOP("Cli", "показать каждый выход, где приёмник и файл таблицы различаются"),
     QT_TRANSLATE_NOOP(
         "Cli", "Считывает приёмник и сравнивает его с файлом таблицы ФАЙЛ так, как его\n"
                "отправила бы запись файла; показывает каждый отличающийся выход или, когда\n"
                "все двенадцать совпадают, что приёмник хранит то же, что в файле.\n"
                "Код выхода: 0 совпадает, 1 отличается, 2 неверные аргументы или плохой\n"
                "файл, 3 сбой порта, 4 приёмник не ответил, 5 стандартный вывод не принял\n"
                "текст.\n")},
    {CliCommand::Watch, "watch", 1, 0, false, true, false, QT_TRANSLATE_NOOP("Cli", "watch ПОРТ"),
     QT_TRANSLATE_NOOP("Cli", "показывать каждый код кнопки от приёмника, до Ctrl+C"),
     QT_TRANSLATE_NOOP(
         "Cli", "Показывает каждый код кнопки, о котором сообщает приёмник, со временем, по\n"
                "одному в строке, до Ctrl+C: нажимайте кнопки пульта, чтобы узнать их коды.\n"
                "Байты, не составившие кода, отбрасываются после 200 мс тишины или как только\n"
                "их набралось больше 49.\n"
                "Код выхода: 0 завершено по Ctrl+C, 2 неверные аргументы, 3 сбой порта,\n"
                "5 стандартный вывод не принял текст.\n")},
    {CliCommand::Program, "program", 1, 0, false, true, true,
     QT_TRANSLATE_NOOP("Cli", "program ФАЙЛ [--port ПОРТ]... [--all-present] [--log ЖУРНАЛ.csv] "
                              "[--backup-dir ПАПКА]"),
     QT_TRANSLATE_NOOP("Cli", "записать и сверить ФАЙЛ в один приёмник за другим"),
     QT_TRANSLATE_NOOP(
         "Cli",
         "Цикл стенда: проверяет файл таблицы ФАЙЛ один раз, затем на каждой станции (порту) "
         "ждёт,\n"
         "когда появится порт приёмника, записывает ФАЙЛ и сверяет его, как 'write --verify',\n"
         "выводит одну строку (время, порт, серийный номер адаптера, где он известен, итог) и\n"
         "ждёт, пока порт исчезнет. Станции работают одновременно и друг друга не ждут: станция —\n"
         "каждый ПОРТ из --port, а без него каждый USB-порт, которого не было при запуске цикла.\n"
         "О неудаче говорят звонок и заглавные буквы, и такой приёмник никогда не считается\n"
         "готовым. Чего программа ждёт, она пишет на стандартный вывод ошибок, в начале и после\n"
         "каждого приёмника.\n"
         "  --port ПОРТ        порт, к которому подключают приёмники; ключ можно повторить, по\n"
         "                     разу для каждой станции\n"
         "  --all-present      без --port: также USB-порты, которые уже есть при запуске (каждый\n"
         "                     один раз, затем как новые)\n"
         "  --log ЖУРНАЛ.csv   также дописывать каждую строку в ЖУРНАЛ.csv (time,port,serial,\n"
         "                     result) до того, как она выведена; ЖУРНАЛ.csv не может быть\n"
         "                     самим ФАЙЛОМ. ЖУРНАЛ.csv, в котором уже есть строки, должен\n"
         "                     начинаться с того заголовка, что записал бы этот запуск\n"
         "  --backup-dir ПАПКА сначала считать каждый приёмник и сохранить то, что он хранит,\n"
         "                     в ПАПКУ как ГГГГММДДTЧЧММССZ-СЕРИЙНЫЙ.rctable (время по UTC;\n"
         "                     порт, если адаптер не называет серийного номера; при\n"
         "                     совпадении имён добавляется -2, -3 ...); приёмник, чью таблицу\n"
         "                     не сохранить, не записывается. В журнале появляется столбец\n"
         "                     backup, имя этого файла\n"
         "Первое Ctrl+C завершает цикл, когда закончены приёмники, которые сейчас\n"
         "программируются, второе сразу, и эти приёмники не готовы. Последняя строка считает\n"
         "готовые и неготовые приёмники, а перед ней, когда станций больше одной, — по строке\n"
         "на станцию. Код выхода: 0 все приёмники готовы, 1 какой-то не готов, 2 неверные\n"
         "аргументы, плохой файл или журнал с другим заголовком, 3 список портов не прочитать,\n"
         "5 журнал, ПАПКА или стандартный вывод не записан (цикл тогда завершается, как после\n"
         "одного Ctrl+C).\n")},
    {CliCommand::Sheet, "sheet", 2, 0, false, false, false,
     QT_TRANSLATE_NOOP("Cli", "sheet ФАЙЛ ЛИСТ.pdf"),
     QT_TRANSLATE_NOOP("Cli", "сделать из файла таблицы лист настроек в PDF"),
     QT_TRANSLATE_NOOP(
         "Cli", "Проверяет файл таблицы ФАЙЛ, как его проверяет загрузка в окне, и сохраняет\n"
                "из него лист настроек, тот же, что сохраняет окно: страницу A4 в PDF с\n"
                "двенадцатью выходами (код кнопки, действие, время), датой и местом для\n"
                "записей от руки, на языке интерфейса. ЛИСТ.pdf заменяется, только когда\n"
                "новый записан целиком. Порт не открывается, дисплей не нужен.\n"
                "Код выхода: 0 готово, 2 неверные аргументы или плохой файл (или ЛИСТ.pdf —\n"
                "сам ФАЙЛ), 5 ЛИСТ.pdf или стандартный вывод не записан.\n")},
};

// Translation happens here, when the text is shown, so the table can hold only the source strings
// that QT_TRANSLATE_NOOP marks. The context must stay "Cli" to match those marks.
QString cliText(const char* text)
{
    return QCoreApplication::translate("Cli", text);
}

// Linear search over the table, returning the entry whose name equals the word, or null for any
// other word. parseArguments turns null into "unknown command", or skips the word while looking
// for the command a --help belongs to.
const CommandForm* formOf(const QString& name)
{
    for (const CommandForm& form : Commands) {
        if (name == QLatin1String(form.name))
            return &form;
    }
    return nullptr;
}

// No entry carries CliCommand::None, so None finds nothing here, and usageText then falls back to
// the program's own help.
const CommandForm* formOf(CliCommand command)
{
    for (const CommandForm& form : Commands) {
        if (form.command == command)
            return &form;
    }
    return nullptr;
}

// The option's value as the command keeps it, or nothing when the command takes no such option.
QString* valueOf(CliArguments& arguments, const CommandForm* form, const QString& option)
{
    // No form means the option came before any command word, so every value-taking option is
    // unknown at that point.
    if (!form)
        return nullptr;
    // --trace-file is shared by every port-opening command; the plain --trace takes no value and
    // is handled in parseArguments.
    if (form->opensPort && option == QLatin1String("--trace-file"))
        return &arguments.traceFile;
    if (form->command == CliCommand::Write && option == QLatin1String("--backup"))
        return &arguments.backupFile;
    // Every option left below belongs to program alone; for any other command, null here becomes
    // "unknown option" in parseArguments.
    if (form->command != CliCommand::Program)
        return nullptr;
    if (option == QLatin1String("--port")) {
        // Each --port names one more station.
        arguments.ports.append(QString());
        // The address of the slot just appended is filled by the next argument before anything
        // else can append to the list.
        return &arguments.ports.last();
    }
    if (option == QLatin1String("--log"))
        return &arguments.logFile;
    if (option == QLatin1String("--backup-dir"))
        return &arguments.backupDir;
    return nullptr;
}

// Only action and error are set; every other field keeps its default, so callers must test action
// before reading the rest.
CliArguments refuse(const QString& why)
{
    CliArguments arguments;
    arguments.action = CliArguments::Action::Bad;
    arguments.error = why;
    return arguments;
}

} // namespace

// Works in two passes: the first looks only for --help or --version, and the second sorts each
// argument into the command word, an option, an option's value or an operand. Checks that need the
// whole line run after the loop, and then the operands are mapped onto fields.
CliArguments parseArguments(const QStringList& args)
{
    CliArguments result;
    result.action = CliArguments::Action::Run;

    // --help and --version first: they answer whatever else the line holds.
    for (const QString& arg : args) {
        // "--" ends this scan as well, so "read -- --help" is not a request for help: the second
        // pass makes "--help" the port.
        if (arg == QLatin1String("--"))
            break;
        if (arg == QLatin1String("--help") || arg == QLatin1String("--version")) {
            result.action = arg == QLatin1String("--help") ? CliArguments::Action::Help
                                                           : CliArguments::Action::Version;
            // The command for the help is the first word anywhere on the line that names one. Both
            // "write --help" and "--help write" give write's help; with no such word the command
            // stays None.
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
    // Non-empty only while an option waits for its value; value points at the field that value
    // goes into.
    QString valueFor; // the option whose value comes next
    QString* value = nullptr;
    bool optionsEnded = false;
    for (const QString& arg : args) {
        // The word after a value-taking option is its value, however it looks: even "--" or a
        // dash-led name like "-x.csv" is taken. Only an empty string is refused.
        if (!valueFor.isEmpty()) {
            if (arg.isEmpty())
                return refuse(
                    cliText(QT_TRANSLATE_NOOP("Cli", "ключу '%1' нужно значение")).arg(valueFor));
            *value = arg;
            valueFor.clear();
            continue;
        }
        // After the first "--", every word is a command name or an operand, so a file may start
        // with a dash.
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // A lone "-" has size 1, so it is not an option; it is read as the command name or an
        // operand.
        if (!optionsEnded && arg.size() > 1 && arg.startsWith(QLatin1Char('-'))) {
            // Each option test below needs form, so an option written before the command word
            // falls through to valueOf, gets null and is refused as unknown. Options must follow
            // the command.
            if (arg == QLatin1String("--verify") && form && form->verify) {
                result.verify = true;
                continue;
            }
            // Only write sets verify in the table, so this refusal covers every other command.
            if (arg == QLatin1String("--verify") && form)
                return refuse(cliText(QT_TRANSLATE_NOOP(
                                          "Cli", "ключ '--verify' относится к write, а не к %1"))
                                  .arg(QLatin1String(form->name)));
            const bool traceOption =
                arg == QLatin1String("--trace") || arg == QLatin1String("--trace-file");
            // --trace or --trace-file on ports or sheet gets this specific refusal; on a
            // port-opening command, --trace-file reaches valueOf further down.
            if (traceOption && form && !form->opensPort)
                return refuse(cliText(QT_TRANSLATE_NOOP("Cli", "ключ '%1' относится к командам, "
                                                               "которые открывают порт, а не к %2"))
                                  .arg(arg, QLatin1String(form->name)));
            if (arg == QLatin1String("--json") && form && form->json) {
                result.json = true;
                continue;
            }
            if (arg == QLatin1String("--json") && form)
                return refuse(cliText(QT_TRANSLATE_NOOP("Cli", "ключ '--json' не относится к %1"))
                                  .arg(QLatin1String(form->name)));
            // Only port-opening commands get here with --trace, because the check above has
            // already refused the rest.
            if (arg == QLatin1String("--trace") && form) {
                result.trace = true;
                continue;
            }
            // On any command but program, --all-present falls through to valueOf and is refused as
            // unknown.
            if (arg == QLatin1String("--all-present") && form &&
                form->command == CliCommand::Program) {
                result.allPresent = true;
                continue;
            }
            // The assignment keeps the field's pointer for the next argument, and valueFor
            // remembers the option's name for the refusal text.
            if ((value = valueOf(result, form, arg))) {
                valueFor = arg;
                continue;
            }
            return refuse(cliText(QT_TRANSLATE_NOOP("Cli", "неизвестный ключ '%1'")).arg(arg));
        }
        // The first word that is not an option picks the command; every later such word is an
        // operand.
        if (!form) {
            form = formOf(arg);
            if (!form)
                return refuse(
                    cliText(QT_TRANSLATE_NOOP("Cli", "неизвестная команда '%1'")).arg(arg));
            continue;
        }
        operands << arg;
    }
    if (!form)
        return refuse(cliText(QT_TRANSLATE_NOOP("Cli", "не указана команда")));
    // A value-taking option left last on the line, as in "program t.rctable --log", ends here
    // without a value.
    if (!valueFor.isEmpty())
        return refuse(cliText(QT_TRANSLATE_NOOP("Cli", "ключу '%1' нужно значение")).arg(valueFor));
    // sheet gets its own message because both of its operands are files, not a port and a file.
    if (operands.size() < form->required && form->command == CliCommand::Sheet)
        return refuse(cliText(QT_TRANSLATE_NOOP("Cli", "команде '%1' нужны файл таблицы и "
                                                       "файл листа"))
                          .arg(QLatin1String(form->name)));
    if (operands.size() < form->required) {
        const bool fileOnly = form->command == CliCommand::Program;
        // For example, "write" alone needs a port and a file, "write ttyUSB0" needs a file, "read"
        // needs a port, and "program" with nothing needs a file, since its only operand is the
        // file.
        const char* missing = operands.isEmpty() && form->required == 2
                                  ? QT_TRANSLATE_NOOP("Cli", "команде '%1' нужны порт и файл")
                              : operands.isEmpty() && !fileOnly
                                  ? QT_TRANSLATE_NOOP("Cli", "команде '%1' нужен порт")
                                  : QT_TRANSLATE_NOOP("Cli", "команде '%1' нужен файл");
        return refuse(cliText(missing).arg(QLatin1String(form->name)));
    }
    // The refusal names the first surplus operand, the one at index required + optional.
    if (operands.size() > form->required + form->optional)
        return refuse(cliText(QT_TRANSLATE_NOOP("Cli", "лишний аргумент '%1'"))
                          .arg(operands.at(form->required + form->optional)));
    // An empty operand, such as "" passed from a script, is refused here rather than later being
    // read as a missing port or file.
    for (const QString& operand : operands) {
        if (operand.isEmpty())
            return refuse(cliText(
                QT_TRANSLATE_NOOP("Cli", "пустой аргумент там, где называют порт или файл")));
    }
    // Checked after the loop because --verify may come after --json on the line.
    if (result.json && form->command == CliCommand::Write && !result.verify)
        return refuse(cliText(QT_TRANSLATE_NOOP("Cli", "ключу '--json' с write нужен '--verify'")));
    // --all-present only adds USB ports when no station is named, so naming any --port contradicts
    // it.
    if (result.allPresent && !result.ports.isEmpty())
        return refuse(cliText(QT_TRANSLATE_NOOP(
            "Cli", "ключ '--all-present' относится к USB-портам, а не к названным в '--port'")));
    // indexOf returns the first position of a name, so a smaller index means it came earlier.
    // "--port ttyUSB0 --port ttyUSB0" is refused on the second. Only identical strings are caught
    // here.
    for (int at = 0; at < result.ports.size(); ++at) {
        if (result.ports.indexOf(result.ports.at(at)) < at)
            return refuse(portNamedTwice(result.ports.at(at)));
    }
    result.command = form->command;
    if (form->command == CliCommand::Program) {
        // program's single operand is its file; port stays empty, and its stations are in ports.
        result.file = operands.value(0);
    } else if (form->command == CliCommand::Sheet) {
        result.file = operands.value(0);
        result.sheetFile = operands.value(1);
    } else {
        // value() gives an empty string for an operand not given, so "read ttyUSB0" leaves file
        // empty.
        result.port = operands.value(0);
        result.file = operands.value(1);
    }
    return result;
}

QString refusalLine(const QString& why)
{
    // CliProgramName fills %2, so the hint points at the program's own --help and not at a
    // command's.
    return cliText(QT_TRANSLATE_NOOP("Cli", "%1 (справка: '%2 --help')"))
        .arg(why, QLatin1String(CliProgramName));
}

QString portNamedTwice(const QString& port)
{
    // parseArguments uses this for its duplicate check, so any caller that refuses a station named
    // twice gives the same wording.
    return cliText(QT_TRANSLATE_NOOP("Cli", "порт '%1' назван в '--port' дважды"))
        .arg(shownText(port));
}

// Returns one command's help when the command is in the table; otherwise returns the program's
// help with the whole command list.
QString usageText(CliCommand command)
{
    if (const CommandForm* form = formOf(command)) {
        // write's --json line differs because write takes --json only together with --verify;
        // commands without the json flag get no line.
        const QString json =
            !form->json ? QString()
            : form->command == CliCommand::Write
                ? cliText(QT_TRANSLATE_NOOP("Cli",
                                            "  --json   с --verify: стандартный вывод в JSON, "
                                            "по объекту в строке\n"))
                : cliText(QT_TRANSLATE_NOOP("Cli",
                                            "  --json   стандартный вывод в JSON, по объекту в "
                                            "строке\n"));
        // Only port-opening commands get the trace line; it points to the program's help, where
        // --trace and --trace-file are explained.
        const QString trace =
            form->opensPort
                ? cliText(QT_TRANSLATE_NOOP("Cli",
                                            "  --trace, --trace-file ЖУРНАЛ   журнал обмена, "
                                            "как сказано в '%1 --help'\n"))
                      .arg(QLatin1String(CliProgramName))
                : QString();
        return cliText(QT_TRANSLATE_NOOP("Cli", "Запуск: %1 %2\n%3"))
                   .arg(QLatin1String(CliProgramName), cliText(form->synopsis),
                        cliText(form->help)) +
               json + trace;
    }
    QString commands;
    // The negative field width left-aligns each synopsis in 26 characters, so the summaries form a
    // column, in table order.
    for (const CommandForm& form : Commands)
        commands += QStringLiteral("  %1  %2\n")
                        .arg(cliText(form.synopsis), -26)
                        .arg(cliText(form.summary));
    // %2 takes the command list built above, so each table entry shows up in the program's help
    // without being written out twice.
    return cliText(
               QT_TRANSLATE_NOOP(
                   "Cli",
                   "Запуск: %1 КОМАНДА [АРГУМЕНТЫ]\n"
                   "Считывает, записывает и сверяет приёмник ДУ с двенадцатью выходами через\n"
                   "последовательный порт (9600 бит/с, 8N1), без окна. Пишет по-русски, или\n"
                   "по-английски, когда язык интерфейса английский, и теми же словами, что окно.\n"
                   "Команды:\n"
                   "%2  КОМАНДА --help              показать справку команды\n"
                   "  --help                      показать эту справку и выйти\n"
                   "  --version                   показать версию и выйти\n"
                   "Команды, которые открывают порт (все, кроме ports и sheet), также\n"
                   "принимают:\n"
                   "  --trace                     писать журнал обмена на стандартный вывод\n"
                   "                              ошибок: каждый отправленный кадр и каждую\n"
                   "                              принятую порцию, с миллисекундами от открытия\n"
                   "                              порта, направлением и байтами в hex, по строке\n"
                   "  --trace-file ЖУРНАЛ         дописывать те же строки в файл ЖУРНАЛ\n"
                   "ports, read, compare, write --verify и program также принимают:\n"
                   "  --json                      писать на стандартный вывод JSON, по объекту\n"
                   "                              в строке (см. страницу руководства); ошибки —\n"
                   "                              по-прежнему строкой в стандартный вывод ошибок\n"
                   "ПОРТ — имя из списка 'ports' (ttyUSB0, COM3) или путь к устройству; ФАЙЛ —\n"
                   "файл таблицы, как его сохраняет окно.\n"
                   "Код выхода: 0 готово (и совпало), 1 сверено и отличается, 2 неверные\n"
                   "аргументы или плохой файл, 3 сбой порта, 4 приёмник не ответил вовремя,\n"
                   "5 файл или стандартный вывод не записан, 130 прервано по Ctrl+C (watch\n"
                   "завершается с 0, program — как сказано в её справке).\n"
                   "Об ошибках сообщайте на rc-configurator@example.org.\n"))
        .arg(QLatin1String(CliProgramName), commands);
}
