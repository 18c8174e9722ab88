#include "DevWatch.h"

#include "InotifyEvents.h"

#include <QFile>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

DevWatch::DevWatch(const QString& folder, std::chrono::milliseconds settle, QObject* parent)
    : PortWatch(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settle);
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

int DevWatch::removals(const QString& name)
{
    if (readEvents())
        m_settle.start();
    return m_removals.value(name);
}

void DevWatch::handleEvents()
{
    if (readEvents())
        m_settle.start();
}

bool DevWatch::readEvents()
{
    // Whoever listens reads the list again; only the nodes that went are counted here.
    bool any = false;
    alignas(inotify_event) char buffer[4096];
    ssize_t size;
    while (m_fd >= 0 && (size = ::read(m_fd, buffer, sizeof(buffer))) > 0) {
        any = true;
        for (const QString& name : removedNames(buffer, std::size_t(size)))
            ++m_removals[name];
    }
    return any;
}
