// Start-up: the application and its title, the main window Form1, the message loop.
//   rc-configurator [--port NAME]   NAME goes into the port selector at start
#include "ComboBox.h"
#include "Unit1.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The application title. It is set as the application's name, not its display name: Qt
    // adds a display name to every window caption, and the caption must stay the window's own.
    QApplication::setApplicationName(QStringLiteral("Конфигуратор ДУ"));

    QString port;
    const QStringList args = QApplication::arguments();
    const int at = args.indexOf(QStringLiteral("--port"));
    if (at > 0 && at + 1 < args.size())
        port = args.at(at + 1);

    TForm1 form;
    Form1 = &form;
    if (!port.isEmpty())
        form.ComboBox25->setText(port);
    form.show();
    const int result = app.exec();
    Form1 = nullptr;
    return result;
}
