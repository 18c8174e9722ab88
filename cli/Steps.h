// The steps the console program's commands and its bench loop are made of: a table file loaded
// as the window loads it, the receiver asked for its settings, a table written and read back.
// Failures are thrown as CliFailure (or ESerialError from the port).
#pragma once

#include "Failure.h"
#include "Frames.h"
#include "TableFile.h"

#include <QString>

#include <chrono>
#include <string>

class QDateTime;
class ReceiverLink;

// How long the receiver has to answer: a read as the window waits for it, and a read back after
// a write, which is asked again while the receiver may still be storing.
namespace CliTiming {
constexpr std::chrono::milliseconds Reply{1000};
constexpr std::chrono::milliseconds Verify{3000};
constexpr std::chrono::milliseconds VerifyRetry{250};
} // namespace CliTiming

// A message of the window's boxes on one line, as the console writes every failure.
QString oneLine(QString text);

// The table file, checked as the window's load checks it; refused with the window's message.
rc::Table loadTable(const QString& path);

// The receiver's settings reply, asked for again every retryEvery until within has passed;
// without one, noAnswer (a text of the "Cli" context) is thrown as no answer.
rc::Bytes askSettings(ReceiverLink& link, std::chrono::milliseconds within,
                      std::chrono::milliseconds retryEvery, const char* noAnswer);

enum class Progress
{
    Quiet,
    Print, // says the frame was sent and prints each output that differs
    Json,  // prints each output that differs as a "difference" object
};

// Prints each output where the reply differs from the table, as text or (Progress::Json) as
// JSON; returns the numbers of those that differ ("06, 07"), empty when none does.
QString printDifferences(const rc::Table& table, const rc::Bytes& reply,
                         Progress progress = Progress::Print);

// What writeTable does after sending the frame.
enum class ReadBack
{
    No,
    Verify, // reads the receiver back, then closes the port
};
// Sends the write frame of the table on the open link and, with ReadBack::Verify, reads the
// receiver back: the numbers of the outputs that differ, empty when the receiver holds the
// table (and always without a read back).
QString writeTable(ReceiverLink& link, const rc::Table& table, ReadBack readBack,
                   Progress progress);

// Reads the receiver on the open link and saves what it holds to path as a table file, through
// the safe save. Throws a CliFailure: the receiver's silence as no answer, a file not saved as
// file not written. Returns what changed of the old file's owner or group, empty when nothing.
QString saveReceiverTable(ReceiverLink& link, const QString& path);
// Its two halves: what the receiver holds, as a table file's text; and that text saved.
std::string receiverTableText(ReceiverLink& link);
QString saveTableText(const QString& path, const std::string& text);

// The name of a unit's old table in the bench loop's backup folder: the time in UTC, then the
// unit (its serial number or port), each character outside A-Za-z0-9._- as "_".
QString backupFileName(const QDateTime& when, const QString& unit);
// Saves text as a new table file named name in folder, never over a file that is there (another
// program's or machine's backup of the same second): name, else name with -2, -3 ... before its
// extension. Returns the path written; throws a CliFailure, file not written, when none is.
QString saveBackupTable(const QString& folder, const QString& name, const std::string& text);
