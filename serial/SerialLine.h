// The device beneath TBComPort: one serial line of the system, opened, watched, written, read
// and closed. TBComPort keeps the port's state and turns each failure into the user's message;
// a line only does the steps and says which one failed. Linux has a line over Qt SerialPort,
// Windows one over the Win32 communications functions, and the tests lines of their own.
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

struct TComTimeouts
{
    int ReadInterval = -1;
    int ReadTotalMultiplier = 0;
    int ReadTotalConstant = 0;
    int WriteTotalMultiplier = 100; // ms per byte
    int WriteTotalConstant = 1000;  // ms
};

// What the line is opened with: 9600 bit/s, 8 data bits, no parity, 1 stop bit, binary, no flow
// control, 0x00 bytes passed through, DTR and RTS on.
struct LineSettings
{
    int baudRate = 9600;
    int dataBits = 8;
    int stopBits = 1;
    int inQueueSize = 2048;  // bytes requested from the driver
    int outQueueSize = 2048; // bytes requested from the driver
    TComTimeouts timeouts;
};

// The step that failed; each has its own message.
enum class LineFailure
{
    None,
    NotFound, // open: no device of that name
    Busy,     // open: another program holds the device
    NoRights, // open: the device file's permissions refuse the user (Linux)
    // open: the queue sizes are refused, or the device refuses to open for a reason not named
    // here, or a step of the set-up that has no failure of its own fails (the events to watch)
    QueuesOrOtherRefusal,
    Settings,   // open: the line settings are refused
    Timeouts,   // open: the timeouts are refused
    ModemLines, // close: DTR or RTS cannot be switched off
    Purge,      // close: pending transfers cannot be aborted
    Write,      // write: not started, not finished in time, or short
    Read,       // read: failed
    Status,     // the count of waiting bytes or the line's error state cannot be queried
};

class SerialLine
{
public:
    // Told from the GUI thread's event loop while the line is open; lost also from inside
    // write, when the write finds the device gone, and bytesArrived too (Qt's wait reads as it
    // waits): TBComPort acts on them once the write is over. After lost or failed the line
    // tells nothing more until it is opened again.
    struct Events
    {
        std::function<void()> bytesArrived; // bytes wait in the input queue
        std::function<void()> lost;         // the device failed or went away
        // A step of the watch failed: the line's error state cannot be cleared after a line
        // error (Status).
        std::function<void(LineFailure)> failed;
    };

    virtual ~SerialLine() = default;

    // Opens the named device exclusively, applies the settings, switches DTR and RTS on,
    // discards what either queue holds and starts watching. On failure nothing stays open.
    virtual LineFailure open(const QString& name, const LineSettings& settings, Events events) = 0;
    // Switches DTR and RTS off, aborts pending transfers and discards both queues, stops
    // watching and releases the device. The device is released whichever step failed; the
    // first failure is returned. Doing nothing when not open.
    virtual LineFailure close() = 0;
    // Hands all the bytes to the driver and waits until they are out or timeout has passed.
    // What did not leave is discarded, so it cannot go out inside a later command.
    virtual LineFailure write(const char* data, std::size_t size,
                              std::chrono::milliseconds timeout) = 0;
    // The number of bytes waiting in the input queue.
    virtual LineFailure waiting(std::size_t& count) = 0;
    // Up to size bytes already received, at once; got is how many.
    virtual LineFailure read(char* data, std::size_t size, std::size_t& got) = 0;
};

using LineFactory = std::function<std::unique_ptr<SerialLine>()>;

// The device a port name stands for, as the platform's line opens it. Linux: a name with a "/"
// is a path, made absolute; any other lives in /dev (ttyUSB0 is /dev/ttyUSB0). Windows: COM3
// is \\.\COM3.
QString portDevicePath(const QString& name);
