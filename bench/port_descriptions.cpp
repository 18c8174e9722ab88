// Cost of the port list with descriptions, as the window reads it at start and at each plug-in:
// the sysfs list and a description of every port, on this machine's own sysfs and on a fake
// tree of eight USB adapters and four UARTs. Wall-clock time, cold runs excluded by repetition.
//
//   bench_port_descriptions [--runs N]
#include "FakeSysfs.h"
#include "SysfsPorts.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void measure(const char* what, const QString& root, int runs)
{
    std::vector<double> listing, describing;
    int ports = 0, described = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QStringList names = sysfsPorts(root).value_or(QStringList());
        listing.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        const std::vector<PortInfo> infos = sysfsDescribe(root, names);
        describing.push_back(timer.nsecsElapsed() / 1e6);
        ports = int(names.size());
        described = int(
            std::count_if(infos.begin(), infos.end(), [](const PortInfo& p) { return p.known(); }));
    }
    std::printf("  %-34s %3d ports (%2d described)  list %6.3f ms  descriptions %6.3f ms\n", what,
                ports, described, median(listing), median(describing));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 51;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));

    std::printf("\nPort list with descriptions, median of %d runs\n", runs);
    measure("this machine's sysfs", QString(), runs);

    FakeSysfs tree;
    const FakeUsb kinds[] = {
        {"1a86", "7523", "QinHeng", "CH340 serial converter", "", "ch341"},
        {"0403", "6001", "FTDI", "FT232R USB UART", "A50285BI", "ftdi_sio"},
        {"10c4", "ea60", "Silicon Labs", "CP2102 USB to UART Bridge Controller", "0001", "cp210x"},
        {"2e8a", "000a", "Raspberry Pi", "Pico", "E66058388B6A2C2A", "cdc_acm", false},
    };
    for (int i = 0; i < 8; ++i) {
        const FakeUsb& usb = kinds[i % 4];
        tree.addUsb(QString(usb.usbSerial ? "ttyUSB%1" : "ttyACM%1").arg(i), usb);
    }
    for (int i = 0; i < 4; ++i)
        tree.addUart(QString("ttyS%1").arg(i), 4);
    for (int i = 0; i < 64; ++i)
        tree.addVirtual(QString("tty%1").arg(i));
    measure("fake tree: 8 USB, 4 UART, 64 virtual", tree.root(), runs);
    return 0;
}
