// Draws the window with the port selector dropped down over a fake sysfs tree (a built-in UART,
// a CH340, an FTDI adapter and a cdc_acm board), for the README:
//   cmake --build BUILD --target ui_port_picture && BUILD/tests/ui_port_picture
//   docs/screenshot-ports.png
#include "ComboBox.h"
#include "FakeSysfs.h"
#include "StartUp.h"
#include "SysfsPorts.h"
#include "Unit1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QTest>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpApplication(UiLanguage::Russian);
    // The argument count is checked only after QApplication exists, since QApplication may take
    // its own options out of argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: ui_port_picture OUT.png\n");
        return 2;
    }

    FakeSysfs tree;
    tree.addUart("ttyS0", 4);
    tree.addUsb("ttyUSB0", {"1a86", "7523", "QinHeng", "CH340 serial converter", "", "ch341"});
    tree.addUsb("ttyUSB1", {"0403", "6001", "FTDI", "FT232R USB UART", "A50285BI", "ftdi_sio"});
    tree.addUsb("ttyACM0",
                {"2e8a", "000a", "Raspberry Pi", "Pico", "E66058388B6A2C2A", "cdc_acm", false});
    const QString root = tree.root();
    PortSystem ports;
    // The window's port list and port descriptions are read from the fake tree rather than the
    // real system; with no watch set, only the four ports added above appear.
    ports.list = [root] { return sysfsPorts(root); };
    ports.describe = [root](const QStringList& names) { return sysfsDescribe(root, names); };
    ports.watch = nullptr;
    TForm1 window(ports);
    window.move(0, 0);
    window.show();
    window.ComboBox25->setCurrentIndex(2);
    window.ComboBox25->showPopup();
    QWidget* popup = window.ComboBox25->view()->window();
    // Gives the drop-down up to five seconds to appear, and exits with 1 if it never does; the
    // further wait below comes before anything is grabbed.
    if (!QTest::qWaitFor([popup] { return popup->isVisible(); }, 5000))
        return 1;
    QTest::qWait(300);

    const QRect frame = window.geometry();
    const QRect list = popup->geometry();
    // The list can hang below the window frame, so the picture covers both; e.g. a frame at 0,0
    // 800x600 and a list at 10,500 300x200 give 800x700.
    const QRect all = frame.united(list);
    // Sized in device pixels so the grabs keep full resolution; white shows wherever neither grab
    // covers.
    QImage picture(all.size() * window.devicePixelRatio(), QImage::Format_RGB32);
    picture.setDevicePixelRatio(window.devicePixelRatio());
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // Each grab is placed by its offset from the united rectangle's top-left corner.
    painter.drawPixmap(frame.topLeft() - all.topLeft(), window.grab());
    painter.drawPixmap(list.topLeft() - all.topLeft(), popup->grab());
    painter.end();
    return picture.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
