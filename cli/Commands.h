// The console program's commands, each from its checked arguments to its exit status.
// Failures are thrown as CliFailure (or ESerialError from the port) and told by the caller.
#pragma once

#include "Arguments.h"
#include "Failure.h"

class Interrupt;

ExitStatus runCommand(const CliArguments& arguments, const Interrupt& interrupt);
