/*
 * Trace output is kept in one file-wide state. TraceOutput's constructor resets it and opens the
 * file, and its destructor turns it off. Lines traced on another thread are queued to the
 * application's thread, which writes each line to standard error, the file, or both. Each line is
 * flushed at once. The first write that fails is recorded, stops all later writes to the file, and
 * is read back through traceFailure.
 */
#include "Trace.h"

#include "Console.h"
#include "Failure.h"
#include "FileSafety.h"
#include "ShownText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QThread>

#include <memory>

namespace {

struct TraceState
{
    bool toError = false;
    QString path;
    std::unique_ptr<QFile> file;
    QString failure;
};

TraceState state;

QString notWritten(const QString& path, const QString& why)
{
    return QCoreApplication::translate("Cli", "Журнал обмена %1 не записан: %2")
        .arg(shownText(QDir::toNativeSeparators(path)), why);
}

} // namespace

TraceOutput::TraceOutput(bool trace, const QString& file)
{
    // Resetting clears any earlier failure. When the open fails, the throw comes before the file
    // is set, so nothing is traced.
    state = TraceState{};
    if (!file.isEmpty()) {
        auto opened = std::make_unique<QFile>(file);
        if (QString why; !openPlainForAppend(*opened, why))
            throw CliFailure{ExitFileNotWritten, notWritten(file, why)};
        state.file = std::move(opened);
        state.path = file;
    }
    state.toError = trace;
}

TraceOutput::~TraceOutput()
{
    // The failure and path are kept, so runCli can still read traceFailure after runAction's
    // TraceOutput is gone.
    state.toError = false;
    state.file.reset();
}

bool tracing()
{
    return state.toError || state.file != nullptr;
}

namespace {

void writeTraceText(const QString& line)
{
    QCoreApplication* const app = QCoreApplication::instance();
    // Without an application object, the line is written on the calling thread.
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [line] { writeTraceText(line); }, Qt::QueuedConnection);
        return;
    }
    if (state.toError)
        writeError(line);
    // After the first failure, the file is not written again.
    if (!state.file || !state.failure.isEmpty())
        return;
    const QByteArray bytes = line.toUtf8();
    if (state.file->write(bytes) != bytes.size() || !state.file->flush())
        state.failure = notWritten(state.path, state.file->errorString());
}

} // namespace

void writeTrace(const TraceEvent& event)
{
    writeTraceText(traceLine(event) + QLatin1Char('\n'));
}

std::function<void(const TraceEvent& event)> stationTrace(const QString& station)
{
    return [station](const TraceEvent& event) {
        writeTraceText(station + QLatin1Char(' ') + traceLine(event) + QLatin1Char('\n'));
    };
}

QString traceFailure()
{
    return state.failure;
}
