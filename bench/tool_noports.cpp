// The configurator's window exactly as rc-configurator starts it, but with a port list that
// costs nothing (an empty one): set beside rc-configurator, it shows what the system's port
// list adds to start-up.
#include "StartUp.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    setUpApplication(uiLanguageFor(QLocale().uiLanguages()));
    const std::unique_ptr<TForm1> form =
        showMainForm(QString(), [] { return std::optional<QStringList>(QStringList{}); });
    return app.exec();
}
