// Runs a command handler, or the window's creation, so that whatever it throws ends it there and
// comes back as a Failure for Teller::fail: nothing escapes into the event loop, which would end
// the program.
#pragma once

#include <QString>

#include <functional>
#include <optional>

// The message for a failure that carries none of its own.
extern const char* const UnknownFailureMessage;

// A failure as the person is told it: the message, and when the system tells why, the details
// beneath it and a short form for the status line.
struct Failure
{
    QString message;
    QString details;
    QString brief;
};

// Runs handler; the failure it threw, or nothing when it returned.
std::optional<Failure> runGuarded(const std::function<void()>& handler);
