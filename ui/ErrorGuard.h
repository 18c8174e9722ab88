// The one place where failures of the serial layer reach the user from a command handler or
// from the window's creation: the handler is abandoned and the standard error box shows why.
#pragma once

#include <QString>

#include <functional>

class QWidget;

// The message for a failure that carries none of its own.
extern const char* const UnknownFailureMessage;

// A failure as the person is told it: the message, and when the system tells why, the details
// beneath it and a short form for the status line.
struct Failure
{
    QString message;
    QString details;
    QString brief;

    operator QString() const { return message; }
};

// Shows a failure to the user.
using FailureReport = std::function<void(const Failure& failure)>;

// Runs handler; a failure it throws is handed to report, or, without one, shown with the
// standard error box owned by owner. Returns false when the handler failed.
bool runGuarded(QWidget* owner, const std::function<void()>& handler,
                const FailureReport& report = {});
