// The port watch on Linux: inotify on the device folder, where the kernel makes and removes a
// tty's node as its device comes and goes. The folder is a parameter, so a test watches one of
// its own.
#pragma once

#include "PortWatch.h"

#include <QHash>
#include <QString>
#include <QTimer>

class QSocketNotifier;

class DevWatch : public PortWatch
{
    Q_OBJECT

public:
    // settle: how long after the last event changed() is told; the bench loop, which tries a new
    // port again until its rights are set, wants it at once.
    explicit DevWatch(const QString& folder, std::chrono::milliseconds settle = Settle,
                      QObject* parent = nullptr);
    ~DevWatch() override;

    bool watching() const { return m_watch >= 0; }

    // How many times a node of this name has gone from the folder since the watch began, the
    // events the system has queued until now counted first. A unit swapped for the next one
    // within the settle time leaves its name in the folder, but not this count.
    int removals(const QString& name);

private:
    void handleEvents();
    // Takes the queued events in; true when there were any.
    bool readEvents();

    int m_fd = -1;
    int m_watch = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_settle;
    QHash<QString, int> m_removals;
};
