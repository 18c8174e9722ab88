// The console program's five commands, each from its checked arguments to its exit status.
// Failures are thrown as CliFailure (or ESerialError from the port) and told by the caller.
#pragma once

#include "Arguments.h"
#include "Failure.h"
#include "TableFile.h"

#include <QString>

class Interrupt;
class ReceiverLink;

// How long the receiver has to answer: a read as the window waits for it, and a read back after
// a write, which is asked again while the receiver may still be storing.
namespace CliTiming {
constexpr int ReplyMs = 1000;
constexpr int VerifyMs = 3000;
constexpr int VerifyRetryMs = 250;
} // namespace CliTiming

ExitStatus runCommand(const CliArguments& arguments, const Interrupt& interrupt);

// Writes the table to the receiver on the open link and reads it back, as write --verify does:
// the numbers of the outputs that differ ("06, 07"), empty when the receiver holds the table.
// Throws as the commands do; closes the port once the receiver has answered.
QString writeAndVerify(ReceiverLink& link, const rc::Table& table);
