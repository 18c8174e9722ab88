// The one place where failures of the serial layer reach the user from a command handler or
// from the window's creation: the handler is abandoned and the standard error box shows why.
#pragma once

#include <functional>

class QWidget;

// Runs handler; a failure it throws is shown with the standard error box owned by owner.
// Returns false when the handler failed.
bool runGuarded(QWidget* owner, const std::function<void()>& handler);
