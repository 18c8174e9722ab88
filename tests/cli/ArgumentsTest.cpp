// The console program's command line in this process: each line that is answered or refused
// before a file or a port is looked at, with its exit status and what it writes on each stream.
#include "Arguments.h"
#include "Console.h"
#include "Language.h"
#include "Start.h"
#include "Written.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct Written
{
    QString out, err;
};

// What runCli writes, taken from the streams while it runs.
class TakenStreams
{
public:
    // Installs a redirect that appends each text to written's out or err by its stream; any stream
    // but Out counts as err. The lambda holds written by reference, so written must outlive this
    // object.
    explicit TakenStreams(Written& written)
    {
        redirectStreams([&written](ConsoleStream stream, const QString& text) {
            (stream == ConsoleStream::Out ? written.out : written.err) += text;
        });
    }
    // Hands redirectStreams an empty function when the scope ends, so the reference to written is
    // given up before written itself can go.
    ~TakenStreams() { redirectStreams({}); }
    // Copying is deleted: a copy's destructor would also call redirectStreams({}), ending the
    // taking while the first object still lives.
    TakenStreams(const TakenStreams&) = delete;
    TakenStreams& operator=(const TakenStreams&) = delete;
};

// The status of one command line, and what it wrote.
int runLine(const QStringList& args, Written& written)
{
    // A fresh Interrupt for each line, so no earlier run's state reaches this one.
    const Interrupt interrupt;
    // Declared after interrupt, so it is destroyed first: the redirect ends as runCli returns,
    // before the caller reads written.
    const TakenStreams taken(written);
    return runCli(parseArguments(args), interrupt);
}

// Every line here is settled by parsing alone, so no port or file is needed; a help or the version
// gives status 0 and nothing on standard error, and a refusal gives status 2, nothing on standard
// output and one error line.
TEST(CliArguments, EachLineAnsweredOrRefusedByItselfGetsItsStatusAndOneLineOnError)
{
    // Anchored with ^, so standard output must begin with the usage; the patterns below escape [
    // and ] because they are regular expressions.
    const QString usage = QStringLiteral("^Запуск: rc-configurator-cli ");
    struct Case
    {
        QStringList args;
        int status;
        QString out; // a pattern of standard output, or empty for none
        QString err; // what the one line on standard error holds, or empty for none
    };
    // The same command line may appear more than once, such as {"bogus"}, each time checking a
    // different part of its one error line.
    const Case cases[] = {
        {{"--help"}, 0, usage + "КОМАНДА", ""},
        {{"read", "--help"}, 0, usage + "read ПОРТ \\[ФАЙЛ\\]\n", ""},
        {{"write", "COM1", "--help"},
         0,
         usage + "write ПОРТ ФАЙЛ \\[--verify\\] \\[--backup СТАРЫЙ\\]\n",
         ""},
        {{"program", "--help"}, 0, "\n  --backup-dir ПАПКА ", ""},
        {{"compare", "--help"}, 0, usage + "compare ПОРТ ФАЙЛ\n", ""},
        {{"watch", "--help"}, 0, usage + "watch ПОРТ\n", ""},
        {{"ports", "--help"}, 0, usage + "ports\n", ""},
        {{"--version"},
         0,
         "^rc-configurator-cli \\d+\\.\\d+\\.\\d+ \\(\\d{4}-\\d\\d-\\d\\d\\)\n",
         ""},
        {{"--version", "--help"}, 0, "^rc-configurator-cli \\d", ""},
        {{"--version"}, 0, "\nЛицензия GPLv3\\+: GNU GPL версии 3", ""},
        {{"bogus"}, 2, "", "(справка: 'rc-configurator-cli --help')"},
        {{}, 2, "", "не указана команда"},
        {{"bogus"}, 2, "", "неизвестная команда 'bogus'"},
        {{"read"}, 2, "", "команде 'read' нужен порт"},
        {{"write"}, 2, "", "команде 'write' нужны порт и файл"},
        {{"write", "COM1"}, 2, "", "команде 'write' нужен файл"},
        {{"read", "COM1", "a", "b"}, 2, "", "лишний аргумент 'b'"},
        {{"ports", "COM1"}, 2, "", "лишний аргумент 'COM1'"},
        {{"compare", "COM1", "good.rctable", "--verify"},
         2,
         "",
         "ключ '--verify' относится к write, а не к compare"},
        {{"read", "--bogus", "COM1"}, 2, "", "неизвестный ключ '--bogus'"},
        {{"watch", ""}, 2, "", "пустой аргумент"},
        {{"program"}, 2, "", "команде 'program' нужен файл"},
        {{"program", "good.rctable", "--log"}, 2, "", "ключу '--log' нужно значение"},
        {{"program", "good.rctable", "--port", "COM1", "x"}, 2, "", "лишний аргумент 'x'"},
        {{"read", "COM1", "--port", "COM1"}, 2, "", "неизвестный ключ '--port'"},
        {{"program", "good.rctable", "--port", "COM1", "--port", "COM2", "--port", "COM1"},
         2,
         "",
         "порт 'COM1' назван в '--port' дважды"},
        {{"program", "good.rctable", "--all-present", "--port", "COM1"},
         2,
         "",
         "ключ '--all-present' относится к USB-портам, а не к названным в '--port'"},
        {{"read", "COM1", "--all-present"}, 2, "", "неизвестный ключ '--all-present'"},
        {{"ports", "--trace"},
         2,
         "",
         "ключ '--trace' относится к командам, которые открывают порт"},
        {{"read", "COM1", "--trace-file"}, 2, "", "ключу '--trace-file' нужно значение"},
        {{"watch", "COM1", "--json"}, 2, "", "ключ '--json' не относится к watch"},
        {{"write", "COM1", "t.rctable", "--json"},
         2,
         "",
         "ключу '--json' с write нужен '--verify'"},
        {{"write", "COM1", "good.rctable", "--backup"}, 2, "", "ключу '--backup' нужно значение"},
        {{"read", "COM1", "--backup", "old.rctable"}, 2, "", "неизвестный ключ '--backup'"},
        {{"program", "good.rctable", "--backup", "old"}, 2, "", "неизвестный ключ '--backup'"},
        {{"write", "COM1", "good.rctable", "--backup-dir", "d"}, 2, "", "неизвестный ключ"},
        // sheet opens no port: a table file and the PDF, nothing else.
        {{"sheet", "--help"}, 0, usage + "sheet ФАЙЛ ЛИСТ.pdf\n", ""},
        {{"sheet"}, 2, "", "команде 'sheet' нужны файл таблицы и файл листа"},
        {{"sheet", "good.rctable"}, 2, "", "команде 'sheet' нужны файл таблицы и файл листа"},
        {{"sheet", "good.rctable", "a.pdf", "b.pdf"}, 2, "", "лишний аргумент 'b.pdf'"},
        {{"sheet", "good.rctable", "a.pdf", "--trace"},
         2,
         "",
         "ключ '--trace' относится к командам, которые открывают порт, а не к sheet"},
        {{"sheet", "good.rctable", "a.pdf", "--json"}, 2, "", "ключ '--json' не относится к sheet"},
        {{"sheet", "good.rctable", "a.pdf", "--verify"},
         2,
         "",
         "ключ '--verify' относится к write, а не к sheet"},
    };
    const Interrupt interrupt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        // Parsed first, so the check below can see its action before anything is run.
        const CliArguments arguments = parseArguments(c.args);
        ASSERT_NE(arguments.action, CliArguments::Action::Run); // nothing here is run
        Written written;
        int status = -1;
        {
            const TakenStreams taken(written);
            status = runCli(arguments, interrupt);
        }
        EXPECT_EQ(status, c.status);
        // Empty expectations mean the stream must be empty; otherwise out is matched as a pattern
        // and err against the one line.
        expectWritten(written.out, written.err, c.out, c.err);
    }
}

// program's stations are its --port values in the order given; --all-present widens the USB mode.
TEST(CliArguments, ProgramTakesItsStationsInTheOrderNamed)
{
    // The --log in between does not disturb the order: the ports stay as given, ttyUSB1 before
    // ttyUSB0, not sorted.
    const CliArguments named = parseArguments(
        {"program", "t.rctable", "--port", "ttyUSB1", "--log", "l.csv", "--port", "ttyUSB0"});
    ASSERT_EQ(named.action, CliArguments::Action::Run) << named.error.toStdString();
    EXPECT_EQ(named.ports, QStringList({"ttyUSB1", "ttyUSB0"}));
    EXPECT_FALSE(named.allPresent);
    // With --all-present and no --port, ports stays empty and allPresent is set instead.
    const CliArguments usb = parseArguments({"program", "t.rctable", "--all-present"});
    ASSERT_EQ(usb.action, CliArguments::Action::Run) << usb.error.toStdString();
    EXPECT_TRUE(usb.ports.isEmpty());
    EXPECT_TRUE(usb.allPresent);
}

// With an English interface every text is English: the help of each command, a refusal, the
// licence.
TEST(CliArguments, SpeaksEnglishInAnEnglishInterface)
{
    // Switches to English on construction and back to Russian on destruction, so the Russian texts
    // the other tests expect return even if this test ends early.
    struct English
    {
        English() { useLanguage(UiLanguage::English); }
        ~English() { useLanguage(UiLanguage::Russian); }
    } english;
    // \p{Cyrillic} matches any Cyrillic letter; each English help must hold none.
    const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    for (const char* command :
         {"", "ports", "read", "write", "compare", "watch", "program", "sheet"}) {
        SCOPED_TRACE(command);
        Written written;
        QStringList args{QStringLiteral("--help")};
        // For "" the arguments stay {"--help"}; for "read" they become {"read", "--help"}.
        if (*command)
            args.prepend(QLatin1String(command));
        EXPECT_EQ(runLine(args, written), 0);
        // The expected start is "Usage: rc-configurator-cli read", or "Usage: rc-configurator-cli
        // COMMAND" for the program's own help.
        EXPECT_TRUE(written.out.startsWith(
            QStringLiteral("Usage: rc-configurator-cli %1").arg(*command ? command : "COMMAND")))
            << written.out.toStdString();
        EXPECT_FALSE(written.out.contains(cyrillic)) << written.out.toStdString();
    }
    Written refused;
    // write with a port but no file is refused by parsing: status 2, nothing on standard output,
    // and the English refusal with its help hint as the one error line.
    EXPECT_EQ(runLine({QStringLiteral("write"), QStringLiteral("COM1")}, refused), 2);
    expectWritten(refused.out, refused.err, {},
                  QStringLiteral("'write' needs a file (try 'rc-configurator-cli --help')"));
    Written version;
    EXPECT_EQ(runLine({QStringLiteral("--version")}, version), 0);
    // The licence line follows a line break, so it must begin a line of its own.
    EXPECT_TRUE(version.out.contains(QStringLiteral("\nLicense GPLv3+: GNU GPL version 3")))
        << version.out.toStdString();
}

} // namespace
