#include "ErrorGuard.h"

#include "BCPort.h"
#include "MessageBox.h"

#include <QString>

#include <exception>

const char* const UnknownFailureMessage = "Непредвиденная ошибка программы";

bool runGuarded(QWidget* owner, const std::function<void()>& handler, const FailureReport& report)
{
    QString message;
    try {
        handler();
        return true;
    } catch (const ESerialError& e) {
        message = e.message();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        // Nothing may escape into the event loop, which would end the program.
        message = QString::fromUtf8(UnknownFailureMessage);
    }
    if (report)
        report(message);
    else
        showErrorBox(owner, message);
    return false;
}
