// The configurator's window exactly as rc-configurator starts it, but with a port list that
// costs nothing (an empty one): set beside rc-configurator, it shows what the system's port
// list adds to start-up.
#include "Unit1.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Конфигуратор ДУ"));
    TForm1 form([] { return std::optional<QStringList>(QStringList{}); });
    Form1 = &form;
    form.show();
    const int result = app.exec();
    Form1 = nullptr;
    return result;
}
