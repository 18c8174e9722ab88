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
        message = QCoreApplication::translate("ErrorGuard", UnknownFailureMessage);
    }
    if (report)
        report(message);
    else
        showErrorBox(owner, message);
    return false;
}
