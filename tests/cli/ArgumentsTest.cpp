// The console program's command line in this process: each line that is answered or refused
// before a file or a port is looked at, with its exit status and what it writes on each stream.
#include "Arguments.h"
#include "Console.h"
#include "Start.h"
#include "Written.h"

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
    explicit TakenStreams(Written& written)
    {
        redirectStreams([&written](ConsoleStream stream, const QString& text) {
            (stream == ConsoleStream::Out ? written.out : written.err) += text;
        });
    }
    ~TakenStreams() { redirectStreams({}); }
    TakenStreams(const TakenStreams&) = delete;
    TakenStreams& operator=(const TakenStreams&) = delete;
};

TEST(CliArguments, EachLineAnsweredOrRefusedByItselfGetsItsStatusAndOneLineOnError)
{
    const QString usage = QStringLiteral("^Usage: rc-configurator-cli ");
    struct Case
    {
        QStringList args;
        int status;
        QString out; // a pattern of standard output, or empty for none
        QString err; // what the one line on standard error holds, or empty for none
    };
    const Case cases[] = {
        {{"--help"}, 0, usage + "COMMAND", ""},
        {{"read", "--help"}, 0, usage + "read PORT \\[FILE\\]\n", ""},
        {{"write", "COM1", "--help"}, 0, usage + "write PORT FILE \\[--verify\\]\n", ""},
        {{"compare", "--help"}, 0, usage + "compare PORT FILE\n", ""},
        {{"watch", "--help"}, 0, usage + "watch PORT\n", ""},
        {{"ports", "--help"}, 0, usage + "ports\n", ""},
        {{"--version"},
         0,
         "^rc-configurator-cli \\d+\\.\\d+\\.\\d+ \\(\\d{4}-\\d\\d-\\d\\d\\)\n",
         ""},
        {{"--version", "--help"}, 0, "^rc-configurator-cli \\d", ""},
        {{}, 2, "", "no command given"},
        {{"bogus"}, 2, "", "unknown command 'bogus'"},
        {{"read"}, 2, "", "'read' needs a port"},
        {{"write"}, 2, "", "'write' needs a port and a file"},
        {{"write", "COM1"}, 2, "", "'write' needs a file"},
        {{"read", "COM1", "a", "b"}, 2, "", "unexpected argument 'b'"},
        {{"ports", "COM1"}, 2, "", "unexpected argument 'COM1'"},
        {{"compare", "COM1", "good.rctable", "--verify"}, 2, "", "'--verify' belongs to write"},
        {{"read", "--bogus", "COM1"}, 2, "", "unknown option '--bogus'"},
        {{"watch", ""}, 2, "", "empty argument"},
        {{"program"}, 2, "", "'program' needs a file"},
        {{"program", "good.rctable", "--log"}, 2, "", "option '--log' needs a value"},
        {{"program", "good.rctable", "--port", "COM1", "x"}, 2, "", "unexpected argument 'x'"},
        {{"read", "COM1", "--port", "COM1"}, 2, "", "unknown option '--port'"},
    };
    const Interrupt interrupt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const CliArguments arguments = parseArguments(c.args);
        ASSERT_NE(arguments.action, CliArguments::Action::Run); // nothing here is run
        Written written;
        int status = -1;
        {
            const TakenStreams taken(written);
            status = runCli(arguments, interrupt);
        }
        EXPECT_EQ(status, c.status);
        expectWritten(written.out, written.err, c.out, c.err);
    }
}

} // namespace
