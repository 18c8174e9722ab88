#include "DevWatch.h"

#include <QFile>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

DevWatch::DevWatch(const QString& folder, QObject* parent) : PortWatch(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(Settle);
    connect(&m_settle, &QTimer::timeout, this, &PortWatch::changed);

    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    // Nodes made, removed or renamed in the folder itself; a change of a node's rights (udev
    // sets the group after the kernel made it) is no news.
    m_watch = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                  IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
    if (m_watch < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DevWatch::handleEvents);
}

DevWatch::~DevWatch()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void DevWatch::handleEvents()
{
    // What the events say is not needed, only that there were some: the list is read again.
    alignas(inotify_event) char buffer[4096];
    while (::read(m_fd, buffer, sizeof(buffer)) > 0) {
    }
    m_settle.start();
}

std::unique_ptr<PortWatch> makeSystemPortWatch()
{
    return std::make_unique<DevWatch>(QStringLiteral("/dev"));
}
