// Tells a window test what the port's line has handed to the device, as each write's transfer
// completes, so that the test can act in the middle of a frame: on Linux from Qt SerialPort's
// bytesWritten, on Windows from the completed transfers of a line that reports them.
//
//   tapWrites(*window->BComPort1);   // while the port is closed
//   WriteTap tap(*window->BComPort1, [&](std::size_t n) { ... });
#pragma once

#include <QMetaObject>

#include <cstddef>
#include <functional>

class TBComPort;

// Readies port for taps; the port must be closed (on Windows it gets a line of its own).
void tapWrites(TBComPort& port);

class WriteTap
{
public:
    // taken gets the number of bytes of each completed transfer while the tap lives.
    WriteTap(TBComPort& port, std::function<void(std::size_t)> taken);
    ~WriteTap();
    WriteTap(const WriteTap&) = delete;
    WriteTap& operator=(const WriteTap&) = delete;

private:
    QMetaObject::Connection m_connection;
};
