// Arbitrary command lines (arguments separated by zero bytes, UTF-8) through the console
// program's parser. Checks: a refusal says why and nothing else; a --help or --version before
// "--" answers whatever else the line holds; a line taken to run, written out again in a plain
// form, parses to the same command, port, stations, file, sheet, log and --verify.
#include "Arguments.h"
#include "Check.h"

#include <cstdint>
#include <cstdlib>

namespace {

const char* nameOf(CliCommand command)
{
    switch (command) {
    case CliCommand::Ports:
        return "ports";
    case CliCommand::Read:
        return "read";
    case CliCommand::Write:
        return "write";
    case CliCommand::Compare:
        return "compare";
    case CliCommand::Watch:
        return "watch";
    case CliCommand::Program:
        return "program";
    case CliCommand::Sheet:
        return "sheet";
    case CliCommand::None:
        break;
    }
    return nullptr;
}

QStringList plainForm(const CliArguments& a)
{
    QStringList args{QString::fromLatin1(nameOf(a.command))};
    if (a.command == CliCommand::Sheet)
        return args << QStringLiteral("--") << a.file << a.sheetFile;
    if (a.command == CliCommand::Program) {
        for (const QString& port : a.ports)
            args << QStringLiteral("--port") << port;
        if (a.allPresent)
            args << QStringLiteral("--all-present");
        if (!a.logFile.isEmpty())
            args << QStringLiteral("--log") << a.logFile;
        return args << QStringLiteral("--") << a.file;
    }
    if (a.verify)
        args << QStringLiteral("--verify");
    args << QStringLiteral("--");
    if (!a.port.isEmpty())
        args << a.port;
    if (!a.file.isEmpty())
        args << a.file;
    return args;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList args =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(QChar(0));
    const CliArguments parsed = parseArguments(args);

    bool asked = false;
    for (const QString& arg : args) {
        if (arg == QLatin1String("--"))
            break;
        asked = asked || arg == QLatin1String("--help") || arg == QLatin1String("--version");
    }
    switch (parsed.action) {
    case CliArguments::Action::Bad:
        RC_CHECK(!asked && !parsed.error.isEmpty());
        break;
    case CliArguments::Action::Help:
    case CliArguments::Action::Version:
        RC_CHECK(asked && parsed.error.isEmpty());
        RC_CHECK(!usageText(parsed.command).isEmpty());
        break;
    case CliArguments::Action::Run: {
        RC_CHECK(!asked && parsed.error.isEmpty() && parsed.command != CliCommand::None);
        const CliArguments again = parseArguments(plainForm(parsed));
        RC_CHECK(again.action == CliArguments::Action::Run && again.command == parsed.command);
        RC_CHECK(again.port == parsed.port && again.file == parsed.file);
        RC_CHECK(again.logFile == parsed.logFile && again.verify == parsed.verify);
        RC_CHECK(again.ports == parsed.ports && again.allPresent == parsed.allPresent);
        RC_CHECK(again.sheetFile == parsed.sheetFile);
        break;
    }
    }
    return 0;
}
