// Arbitrary bytes as what one read of inotify returns, through the port watch's reader. Checks:
// nothing is read past the bytes (the buffer is exactly their size, so the address sanitizer
// sees any read beyond), and each name is one a removal event carries, at most one per event, with
// no zero in it.
#include "Check.h"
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
    RC_CHECK(std::size_t(names.size()) <= size / sizeof(inotify_event));
    for (const QString& name : names) // a byte that is no UTF-8 becomes one character
        RC_CHECK(!name.contains(QChar(0)) && std::size_t(name.size()) <= size);
    return 0;
}
