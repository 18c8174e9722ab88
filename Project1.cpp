// Start-up: the application and its title, the main window Form1, the message loop.
//   rc-configurator [--port NAME]   NAME goes into the port selector at start
#include "StartUp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    setUpApplication();
    const std::unique_ptr<TForm1> form = showMainForm(QApplication::arguments());
    return app.exec();
}
