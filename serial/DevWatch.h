// The port watch on Linux: inotify on the device folder, where the kernel makes and removes a
// tty's node as its device comes and goes. The folder is a parameter, so a test watches one of
// its own.
#pragma once

#include "PortWatch.h"

#include <QString>
#include <QTimer>

class QSocketNotifier;

class DevWatch : public PortWatch
{
    Q_OBJECT

public:
    explicit DevWatch(const QString& folder, QObject* parent = nullptr);
    ~DevWatch() override;

    bool watching() const { return m_watch >= 0; }

private:
    void handleEvents();

    int m_fd = -1;
    int m_watch = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_settle;
};
