// How the console program ends: its exit statuses, and the one failure type that carries a
// status and the line to print to standard error.
#pragma once

#include <QString>

enum ExitStatus : int
{
    ExitDone = 0,           // done (and equal, for compare and --verify)
    ExitDifferent = 1,      // compared, and the receiver differs
    ExitBadInput = 2,       // bad arguments or a bad file
    ExitPortFailure = 3,    // port list, open, write, read, port lost
    ExitNoAnswer = 4,       // the receiver did not answer in time
    ExitFileNotWritten = 5, // the file could not be written; an old one stays
    ExitInterrupted = 130,  // Ctrl+C, as a shell counts a program ended by SIGINT
};

// Thrown by the commands and caught once, in the start-up: message goes to standard error as
// one line (nothing when it is empty), status becomes the exit status.
struct CliFailure
{
    ExitStatus status;
    QString message;
};
