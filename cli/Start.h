// What the console program does with its command line once the application and its Ctrl+C are
// set up: the help, the version, a refusal or the command. Every failure ends here, as one line
// on standard error and its exit status.
#pragma once

#include "Arguments.h"
#include "Failure.h"

class Interrupt;

ExitStatus runCli(const CliArguments& arguments, const Interrupt& interrupt);
