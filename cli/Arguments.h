// The console program's command line:
//   rc-configurator-cli ports
//   rc-configurator-cli read PORT [FILE]
//   rc-configurator-cli write PORT FILE [--verify] [--backup OLD]
//   rc-configurator-cli compare PORT FILE
//   rc-configurator-cli watch PORT
//   rc-configurator-cli program FILE [--port PORT]... [--all-present] [--log LOG.csv]
//                               [--backup-dir DIR]
//   rc-configurator-cli sheet FILE SHEET.pdf
//   rc-configurator-cli [COMMAND] --help | --version
// Every command that opens a port also takes --trace and --trace-file TRACE; ports, read,
// compare, write --verify and program take --json.
#pragma once

#include <QString>
#include <QStringList>

// The program's name, as its messages and its help begin.
inline constexpr const char* CliProgramName = "rc-configurator-cli";

enum class CliCommand
{
    None, // no command named (for --help: the program's own help)
    Ports,
    Read,
    Write,
    Compare,
    Watch,
    Program,
    Sheet,
};

struct CliArguments
{
    enum class Action
    {
        Run,
        Help,
        Version,
        Bad,
    };

    Action action = Action::Bad;
    CliCommand command = CliCommand::None;
    QString port;            // the port of every command but program
    QStringList ports;       // program: its stations, in the order named; empty for every USB port
    bool allPresent = false; // program: the USB ports there at the start are stations too
    QString file;            // empty when not given (read: standard output)
    bool verify = false;
    QString logFile;    // program: where its lines are appended, empty for none
    bool json = false;  // standard output as JSON
    bool trace = false; // the line's trace to standard error
    QString traceFile;  // the line's trace appended to this file, empty for none
    QString backupFile; // write: where the receiver's old table is saved first, empty for none
    QString backupDir;  // program: the folder each unit's old table is saved in, empty for none
    QString sheetFile;  // sheet: the PDF the settings sheet is saved to
    QString error;      // why the command line is refused, for Bad
};

// Reads the arguments after the program's name. The first of --help and --version wins, as in
// GNU programs; "--" ends the options, so that a file may start with a dash.
CliArguments parseArguments(const QStringList& arguments);

// A refused command line as the program tells it: why, and where the help is.
QString refusalLine(const QString& why);

// Why the bench loop refuses a station named twice, by one name or by two that reach one device.
QString portNamedTwice(const QString& port);

// The help of the program (CliCommand::None) or of one command.
QString usageText(CliCommand command);
