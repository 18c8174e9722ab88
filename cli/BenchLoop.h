// The bench loop of the program command: one table into one receiver after another on each
// station (a port), the stations side by side, each unit written and verified as its port
// appears, with one line per unit on standard output and in a CSV log.
#pragma once

#include "Arguments.h"
#include "BCPort.h"
#include "Failure.h"
#include "System.h"
#include "TableFile.h"

class Interrupt;

// Where the loop finds the ports and tells a USB adapter by its vendor ID: the system's list and
// descriptions, replaced in tests.
struct BenchPorts
{
    TPortEnumerator list = listSystemPorts;
    PortDescriber describe = describeSystemPorts;
};

// table is the checked FILE of the arguments.
ExitStatus runBenchLoop(const CliArguments& arguments, const Interrupt& interrupt,
                        const rc::Table& table, const BenchPorts& ports = {});
