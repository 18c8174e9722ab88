// What inotify hands over on a read, as the port watch on Linux reads it.
#pragma once

#include <QStringList>

#include <cstddef>

// The names of the nodes that went from the watched folder (removed or moved away), in order,
// from a run of events as one read returns it: each a header and its name, padded with zeros.
// An event cut short or claiming more than there is ends the reading there.
QStringList removedNames(const char* buffer, std::size_t size);
