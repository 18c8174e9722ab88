/*
 * Turns whatever a handler throws into a Failure. A serial error keeps its diagnosis details and
 * brief, a standard exception gives its what() text, and anything else gives a translated fixed
 * message.
 */
#include "ErrorGuard.h"

#include "BCPort.h"

#include <QCoreApplication>

#include <exception>

const char* const UnknownFailureMessage =
    QT_TRANSLATE_NOOP("ErrorGuard", "Непредвиденная ошибка программы");

std::optional<Failure> runGuarded(const std::function<void()>& handler)
{
    try {
        handler();
        return std::nullopt;
    } catch (const ESerialError& e) {
        return Failure{e.message(), e.diagnosis().details, e.diagnosis().brief};
    } catch (const std::exception& e) {
        return Failure{QString::fromUtf8(e.what()), {}, {}};
    } catch (...) {
        return Failure{QCoreApplication::translate("ErrorGuard", UnknownFailureMessage), {}, {}};
    }
}
