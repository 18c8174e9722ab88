// The one place where failures of the serial layer reach the user from a command handler or
// from the window's creation: the handler is abandoned and the standard error box shows why.
#pragma once

#include <functional>

class QString;
class QWidget;

// The message for a failure that carries none of its own.
extern const char* const UnknownFailureMessage;

// Shows a failure's message to the user.
using FailureReport = std::function<void(const QString& message)>;

// Runs handler; a failure it throws is handed to report, or, without one, shown with the
// standard error box owned by owner. Returns false when the handler failed.
bool runGuarded(QWidget* owner, const std::function<void()>& handler,
                const FailureReport& report = {});
