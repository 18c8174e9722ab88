// Arbitrary bytes as what one read of inotify returns, through the port watch's reader. Checks:
// nothing is read past the bytes (the buffer is exactly their size, so the address sanitizer
// sees any read beyond), and each name is one a removal event carries, at most one per event, with
// no zero in it.
#include "InotifyEvents.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/inotify.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<char> buffer(data, data + size);
    const QStringList names = removedNames(buffer.data(), buffer.size());
    if (std::size_t(names.size()) > size / sizeof(inotify_event))
        std::abort();
    for (const QString& name : names) {
        if (name.contains(QChar(0)) || std::size_t(name.toUtf8().size()) > size)
            std::abort();
    }
    return 0;
}
