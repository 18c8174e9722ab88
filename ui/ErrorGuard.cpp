#include "ErrorGuard.h"

#include "BCPort.h"
#include "MessageBox.h"

#include <QCoreApplication>
#include <QString>

#include <exception>

const char* const UnknownFailureMessage =
    QT_TRANSLATE_NOOP("ErrorGuard", "Непредвиденная ошибка программы");

bool runGuarded(QWidget* owner, const std::function<void()>& handler, const FailureReport& report)
{
    Failure failure;
    try {
        handler();
        return true;
    } catch (const ESerialError& e) {
        failure = {e.message(), e.diagnosis().details, e.diagnosis().brief};
    } catch (const std::exception& e) {
        failure.message = QString::fromUtf8(e.what());
    } catch (...) {
        // Nothing may escape into the event loop, which would end the program.
        failure.message = QCoreApplication::translate("ErrorGuard", UnknownFailureMessage);
    }
    if (report)
        report(failure);
    else
        showErrorBox(owner, failure.message, failure.details);
    return false;
}
