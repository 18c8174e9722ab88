// --trace and --trace-file: the line's trace (LineTrace.h) of every port a command opens, each
// line written at once to standard error or appended to a file.
#pragma once

#include "LineTrace.h"

#include <QString>

#include <functional>

// Starts the trace: to standard error with trace, and appended to file unless it is empty, which
// must then be a plain file (or missing); throws CliFailure (status 5) when it cannot be opened.
// Stopped, and the file closed, when the object goes.
class TraceOutput
{
public:
    TraceOutput(bool trace, const QString& file);
    ~TraceOutput();
    TraceOutput(const TraceOutput&) = delete;
    TraceOutput& operator=(const TraceOutput&) = delete;
};

// Whether a trace is being written, and the writer to give a port's OnTrace. A line traced on
// another thread is handed to the main thread, which writes every line.
bool tracing();
void writeTrace(const TraceEvent& event);
// The writer for a port of the bench loop's station: each line begins with the station's name.
std::function<void(const TraceEvent& event)> stationTrace(const QString& station);

// Why the trace file stopped taking lines, empty while it takes them: told once the command is
// over, which then ends with status 5.
QString traceFailure();
