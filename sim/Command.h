// The simulator's commands on standard input, one a line: "code HHHHHHHH", "raw HH HH ...",
// "dump", "quit". A line is read as a command or refused with the reason; nothing else.
#pragma once

#include "HexText.h"

#include <string>

namespace sim {

// A parsed command line: for Send the bytes and the log name, for Bad the reason.
struct Command
{
    enum Kind
    {
        Send,
        Dump,
        Quit,
        Nothing,
        Bad
    } kind = Nothing;
    rc::Bytes bytes;
    std::string name; // "notice" or "raw"
    std::string error;
};

Command parseCommand(const std::string& line);

} // namespace sim
