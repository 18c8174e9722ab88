// Tells when the system's serial devices may have changed (an adapter plugged in or pulled out),
// as it happens, without polling: inotify on /dev on Linux, a change notification on the
// registry's device map on Windows. Whoever listens lists the ports again and compares. Tests
// emit changed() themselves.
#pragma once

#include <QObject>

#include <chrono>
#include <memory>

class PortWatch : public QObject
{
    Q_OBJECT

public:
    explicit PortWatch(QObject* parent = nullptr) : QObject(parent) {}

    // A plug-in is a few changes in a row (the device node, then its links); they are told as
    // one, this long after the last.
    static constexpr std::chrono::milliseconds Settle{200};

signals:
    void changed();
};
