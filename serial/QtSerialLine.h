// The serial line over Qt SerialPort, for Linux.
#pragma once

#include "SerialLine.h"

#include <QSerialPort>
#include <QTimer>

#include <chrono>

class QtSerialLine : public SerialLine
{
public:
    QtSerialLine();

    LineFailure open(const QString& name, const LineSettings& settings, Events events) override;
    LineFailure close() override;
    LineFailure write(const char* data, std::size_t size,
                      std::chrono::milliseconds timeout) override;
    LineFailure waiting(std::size_t& count) override;
    LineFailure read(char* data, std::size_t size, std::size_t& got) override;

    // The port beneath, for tests that watch what Qt reports.
    QSerialPort& serialPort() { return m_serial; }

private:
    void handleError(QSerialPort::SerialPortError error);
    void handleHangupPoll();

    // Qt 6.4 reports a vanished device only by repeating ReadError; newer versions may not
    // report it at all, so the handle is also polled for a hang-up.
    static constexpr std::chrono::milliseconds HangupPollInterval{1000};

    QSerialPort m_serial;
    QTimer m_hangupTimer;
    Events m_events;
};
