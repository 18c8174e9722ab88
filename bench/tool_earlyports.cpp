// What-if for start-up: rc-configurator's start-up with the system's port list read on a
// thread that starts with the process, while Qt connects to the display; FormCreate takes the
// finished list. Same window, same list, same order of FormCreate.
#include "ComboBox.h"
#include "Unit1.h"

#include <QApplication>
#include <QStringList>

#include <future>

int main(int argc, char* argv[])
{
    auto ports = std::async(std::launch::async, TBComPort::systemPorts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Конфигуратор ДУ"));
    TForm1 form([&ports] { return ports.get(); });
    Form1 = &form;
    form.show();
    const int result = app.exec();
    Form1 = nullptr;
    return result;
}
