// The message of the serial failure a call throws, for tests of the port.
#pragma once

#include "BCPort.h"

#include <QString>

// The message of the ESerialError that f throws, or "" when it throws nothing.
template <typename F> QString failureOf(F&& f)
{
    try {
        f();
    } catch (const ESerialError& e) {
        return e.message();
    }
    return QString();
}
