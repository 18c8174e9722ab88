/*
 * Turns one line of standard input into a Command: the first blank-separated word picks the kind,
 * and the rest are its arguments. A blank line is Nothing. code and raw become Send, with their
 * hex bytes parsed by rc::parseHexText: code as a notice, raw as given. Any other line is Bad,
 * with a reason for the user.
 */
#include "Command.h"

#include "Frames.h"

#include <optional>
#include <sstream>
#include <vector>

namespace sim {

Command parseCommand(const std::string& line)
{
    std::istringstream in(line);
    std::string word, arg;
    std::vector<std::string> args;
    in >> word;
    while (in >> arg)
        args.push_back(arg);
    Command command;
    if (word.empty())
        return command;
    // With any argument, dump and quit fall through to the unknown-command reply.
    if ((word == "dump" || word == "quit") && args.empty()) {
        command.kind = word == "dump" ? Command::Dump : Command::Quit;
        return command;
    }
    if (word == "code") {
        // The notice is rc::NoticeLength followed by the four bytes, so code 12AB00FF gives that
        // byte, then 12 AB 00 FF.
        command.bytes = rc::Bytes(1, static_cast<char>(rc::NoticeLength));
        bool ok = args.size() == 1 && args[0].size() == 8;
        for (std::size_t i = 0; ok && i < 8; i += 2) { // four pairs without blanks
            const std::optional<rc::Bytes> pair = rc::parseHexText(args[0].substr(i, 2));
            ok = pair.has_value();
            if (ok)
                command.bytes += *pair;
        }
        if (ok) {
            command.kind = Command::Send;
            command.name = "notice";
        } else {
            command.kind = Command::Bad;
            command.error = "code wants exactly 8 hex digits, e.g. 'code 12AB00FF'";
        }
        return command;
    }
    if (word == "raw") {
        std::string pairs;
        for (const std::string& pair : args)
            pairs += pair + ' ';
        const std::optional<rc::Bytes> bytes = rc::parseHexText(pairs);
        const bool ok = bytes && !bytes->empty();
        command.kind = ok ? Command::Send : Command::Bad;
        command.name = "raw";
        if (ok)
            command.bytes = *bytes;
        else
            command.error = "raw wants hex pairs separated by spaces, e.g. 'raw 05 12 AB'";
        return command;
    }
    command.kind = Command::Bad;
    command.error = "unknown command; commands are code, raw, dump, quit";
    return command;
}

} // namespace sim
