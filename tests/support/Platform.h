// What the tests need to know of the system they run on. (No windows.h here: its macros would
// rename functions such as TBComPort::SetPort in the tests that include this.)
#pragma once

#include <QString>

#include <functional>

// True under Wine, which differs from Windows in places: a port may be opened twice, and its
// device map holds only the ports it made (and ours).
bool underWine();

// A port name that no device bears.
QString missingPortName();

// Processes events until done() holds or timeoutMs have passed; true when it held.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000);
