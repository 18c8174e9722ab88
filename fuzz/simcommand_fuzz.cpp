// Arbitrary lines as the simulator's commands. Checks: a command to send has bytes (a notice
// exactly 05 and four bytes), and the same command written out again in its plain form parses
// to the same bytes; a refusal says why.
#include "Check.h"
#include "Command.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string line(reinterpret_cast<const char*>(data), size);
    if (line.find('\n') != std::string::npos)
        return 0; // the simulator cuts its input at line ends before parsing
    const sim::Command command = sim::parseCommand(line);
    switch (command.kind) {
    case sim::Command::Send: {
        RC_CHECK(!command.bytes.empty());
        std::string again;
        if (command.name == "notice") {
            RC_CHECK(command.bytes.size() == 5 && command.bytes[0] == 5);
            again = "code " + rc::hexText(command.bytes.substr(1));
            again.erase(std::remove(again.begin() + 5, again.end(), ' '), again.end());
        } else {
            RC_CHECK(command.name == "raw");
            again = "raw " + rc::hexText(command.bytes);
        }
        const sim::Command reparsed = sim::parseCommand(again);
        RC_CHECK(reparsed.kind == sim::Command::Send && reparsed.bytes == command.bytes);
        break;
    }
    case sim::Command::Bad:
        RC_CHECK(!command.error.empty());
        break;
    default:
        break;
    }
    return 0;
}
