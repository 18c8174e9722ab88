#include "ErrorGuard.h"

#include "BCPort.h"
#include "MessageBox.h"

#include <QString>

#include <exception>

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
    }
    if (report)
        report(message);
    else
        showErrorBox(owner, message);
    return false;
}
