#include "StartUp.h"

#include "ComboBox.h"
#include "Version.h"

#include <QApplication>
#include <QTimer>

void setUpApplication(UiLanguage language)
{
    useLanguage(language);
    QApplication::setApplicationName(QCoreApplication::translate("StartUp", "Конфигуратор ДУ"));
    QApplication::setApplicationVersion(QStringLiteral(RC_VERSION));
    // Ties the window to its desktop entry, so the desktop shows the entry's icon and groups
    // the window with its launcher.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.rc_configurator"));
}

std::unique_ptr<TForm1> showMainForm(const QString& port, TPortEnumerator ports,
                                     const QString& table)
{
    auto form = std::make_unique<TForm1>(std::move(ports));
    Form1 = form.get(); // cleared by the form when it goes
    if (!port.isEmpty())
        form->ComboBox25->setText(port);
    form->show();
    if (!table.isEmpty()) // from the event loop: the window is on the screen before any box
        QTimer::singleShot(0, form.get(),
                           [window = form.get(), table] { window->loadTableFile(table); });
    return form;
}
