/*
 * Walks the events one read returned, copying each header out and skipping its zero-padded name,
 * and collects the names of deleted or moved-away nodes.
 */
#include "InotifyEvents.h"

#include <QFile>

#include <cstring>

#include <sys/inotify.h>

QStringList removedNames(const char* buffer, std::size_t size)
{
    QStringList names;
    for (std::size_t at = 0; size - at >= sizeof(inotify_event);) {
        inotify_event event;
        std::memcpy(&event, buffer + at, sizeof event);
        at += sizeof event;
        // A name claiming more bytes than remain means a cut event, so reading stops here.
        if (event.len > size - at)
            break;
        const char* name = buffer + at;
        at += event.len;
        if ((event.mask & (IN_DELETE | IN_MOVED_FROM)) && event.len > 0)
            names << QFile::decodeName(QByteArray(name, int(::strnlen(name, event.len))));
    }
    return names;
}
