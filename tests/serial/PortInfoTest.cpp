// What the ports are, read from a fake sysfs tree: each kind of port, missing attributes, odd
// characters; the port list over the same tree; and the watch on a device folder.
#include "PortInfo.h"
#include "DevWatch.h"
#include "FakeSysfs.h"
#include "SysfsPorts.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Ch340 has an empty serial, so its expected texts carry no "№" part, while Ftdi and Pico show
// theirs.
const FakeUsb Ch340{"1a86", "7523", "QinHeng", "CH340 serial converter", "", "ch341"};
const FakeUsb Ftdi{"0403", "6001", "FTDI", "FT232R USB UART", "A50285BI", "ftdi_sio"};
const FakeUsb Pico{"2e8a", "000a", "Raspberry Pi", "Pico", "E66058388B6A2C2A", "cdc_acm", false};

// One row: make fills the tree and name is looked up in it. The three expected texts follow.
struct DescriptionCase
{
    const char* what;
    std::function<void(FakeSysfs&)> make;
    QString name;
    QString label;   // in the drop-down
    QString brief;   // in the status line
    QString details; // in the tooltip
};

std::ostream& operator<<(std::ostream& os, const DescriptionCase& c)
{
    return os << c.what;
}

class Description : public ::testing::TestWithParam<DescriptionCase>
{};

// The name asked for is kept as is, even when the tree knows nothing about it.
TEST_P(Description, FromTheTree)
{
    const DescriptionCase& c = GetParam();
    FakeSysfs tree;
    c.make(tree);
    const PortInfo info = sysfsPortInfo(tree.root(), c.name);
    EXPECT_EQ(info.name, c.name);
    EXPECT_EQ(portLabel(info), c.label);
    EXPECT_EQ(portBrief(info), c.brief);
    EXPECT_EQ(portDetails(info), c.details);
}

// The FakeUsb is taken by value, so each row changes its own copy and the shared constants stay
// unchanged for later rows.
FakeUsb with(FakeUsb usb, const std::function<void(FakeUsb&)>& change)
{
    change(usb);
    return usb;
}

// The label is "name — maker product (vid:pid, № serial)", with each missing part left out. For a
// UART the label reads as a built-in port with the serial8250 driver. A tty without a device, an
// unknown name, or a typed path gives the name alone and empty brief and details.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Description,
    ::testing::Values(
        DescriptionCase{"Ch340", [](FakeSysfs& t) { t.addUsb("ttyUSB0", Ch340); }, "ttyUSB0",
                        "ttyUSB0 — QinHeng CH340 serial converter (1a86:7523)", "CH340 (1a86:7523)",
                        "QinHeng CH340 serial converter (1a86:7523)\nдрайвер ch341"},
        DescriptionCase{"FtdiWithSerialNumber", [](FakeSysfs& t) { t.addUsb("ttyUSB1", Ftdi); },
                        "ttyUSB1", "ttyUSB1 — FTDI FT232R USB UART (0403:6001, № A50285BI)",
                        "FT232R (0403:6001)",
                        "FTDI FT232R USB UART (0403:6001, № A50285BI)\nдрайвер ftdi_sio"},
        DescriptionCase{"CdcAcm", [](FakeSysfs& t) { t.addUsb("ttyACM0", Pico); }, "ttyACM0",
                        "ttyACM0 — Raspberry Pi Pico (2e8a:000a, № E66058388B6A2C2A)",
                        "Pico (2e8a:000a)",
                        "Raspberry Pi Pico (2e8a:000a, № E66058388B6A2C2A)\nдрайвер cdc_acm"},
        DescriptionCase{"Uart8250", [](FakeSysfs& t) { t.addUart("ttyS0", 4); }, "ttyS0",
                        "ttyS0 — встроенный порт", "встроенный порт",
                        "встроенный порт\nдрайвер serial8250"},
        DescriptionCase{"TtyWithoutDevice", [](FakeSysfs& t) { t.addVirtual("tty0"); }, "tty0",
                        "tty0", "", ""},
        DescriptionCase{"NameNotInTheTree", [](FakeSysfs&) {}, "ttyUSB9", "ttyUSB9", "", ""},
        DescriptionCase{"PathTypedByThePerson", [](FakeSysfs& t) { t.addUsb("ttyUSB0", Ch340); },
                        "../class/tty/ttyUSB0", "../class/tty/ttyUSB0", "", ""},
        // Missing attributes: nothing is made up in their place.
        DescriptionCase{"NoStringsOnlyIds",
                        [](FakeSysfs& t) {
                            // With both strings empty, the IDs are all that is left. This gives
                            // "ttyUSB0 — 1a86:7523", and the brief is the IDs alone.
                            t.addUsb("ttyUSB0", with(Ch340, [](FakeUsb& u) {
                                         u.manufacturer.clear();
                                         u.product.clear();
                                     }));
                        },
                        "ttyUSB0", "ttyUSB0 — 1a86:7523", "1a86:7523", "1a86:7523\nдрайвер ch341"},
        DescriptionCase{"NoProductIdNoIds",
                        [](FakeSysfs& t) {
                            // Without a product ID the ID pair is left out entirely, and the
                            // vendor ID is not shown on its own.
                            t.addUsb("ttyUSB0",
                                     with(Ch340, [](FakeUsb& u) { u.productId.clear(); }));
                        },
                        "ttyUSB0", "ttyUSB0 — QinHeng CH340 serial converter", "CH340",
                        "QinHeng CH340 serial converter\nдрайвер ch341"},
        DescriptionCase{"NamesFromTheHardwareDatabase",
                        [](FakeSysfs& t) {
                            t.addUsb("ttyUSB0", with(Ch340, [](FakeUsb& u) {
                                         u.manufacturer.clear();
                                         u.product = "USB Serial";
                                     }));
                            // The udev data file supplies a maker when sysfs has none. The product
                            // still comes from sysfs as "USB Serial", even though the database
                            // names a model.
                            t.write("run/udev/data/c188:0",
                                    "S:serial/by-id/usb-1a86_USB_Serial-if00-port0\n"
                                    "E:ID_VENDOR_FROM_DATABASE=QinHeng Electronics\n"
                                    "E:ID_MODEL_FROM_DATABASE=CH340 serial converter\n");
                        },
                        "ttyUSB0", "ttyUSB0 — QinHeng Electronics USB Serial (1a86:7523)",
                        "USB Serial (1a86:7523)",
                        "QinHeng Electronics USB Serial (1a86:7523)\nдрайвер ch341"},
        DescriptionCase{"MakerNamedInTheProductOnce",
                        [](FakeSysfs& t) {
                            // The product already begins with the maker's name, so the maker is
                            // not put in front of it a second time.
                            t.addUsb("ttyUSB0",
                                     with(Ftdi, [](FakeUsb& u) { u.product = "FTDI USB Serial"; }));
                        },
                        "ttyUSB0", "ttyUSB0 — FTDI USB Serial (0403:6001, № A50285BI)",
                        "FTDI USB Serial (0403:6001)",
                        "FTDI USB Serial (0403:6001, № A50285BI)\nдрайвер ftdi_sio"},
        // Odd characters: control characters, blanks, bytes that are no UTF-8, an overlong
        // string, IDs that are not four hexadecimal digits.
        DescriptionCase{"OddCharacters",
                        [](FakeSysfs& t) {
                            // The blank and control characters are handled so the name reads
                            // cleanly. Tab, newline and runs of blanks become single spaces, and
                            // the edges are trimmed. Control characters and bytes that are not
                            // UTF-8 are dropped, which leaves "[31m" from the serial. Because
                            // "75z3" is not a valid ID, no IDs are shown at all.
                            t.addUsb("ttyUSB0",
                                     {"1A86", "75z3", "  Qin\tHeng\x01 ",
                                      "CH340\xff\xfe  serial\nconverter", "\x1b[31m", "ch341"});
                        },
                        "ttyUSB0", "ttyUSB0 — Qin Heng CH340 serial converter (№ [31m)", "CH340",
                        "Qin Heng CH340 serial converter (№ [31m)\nдрайвер ch341"},
        DescriptionCase{"OverlongString",
                        [](FakeSysfs& t) {
                            // 200 x's are cut to 63 followed by an ellipsis, 64 characters in all,
                            // and the IDs still follow.
                            t.addUsb("ttyUSB0", with(Ch340, [](FakeUsb& u) {
                                         u.manufacturer.clear();
                                         u.product = QByteArray(200, 'x');
                                     }));
                        },
                        "ttyUSB0", "ttyUSB0 — " + QString(63, 'x') + QChar(0x2026) + " (1a86:7523)",
                        QString(63, 'x') + QChar(0x2026) + " (1a86:7523)",
                        QString(63, 'x') + QChar(0x2026) + " (1a86:7523)\nдрайвер ch341"},
        // A right-to-left override would turn what follows it around: it goes, as do
        // zero-width characters; a character beyond the first plane is never cut in half.
        DescriptionCase{
            "FormatCharactersAndWideCharacters",
            [](FakeSysfs& t) {
                // A cut at 63 units, as in the row above, would split the wide character's
                // surrogate pair. So the cut falls after the 62 x's, and "yz" goes with the rest.
                // The override and zero-width characters are dropped, which joins the maker into
                // "QingneH".
                t.addUsb("ttyUSB0", with(Ch340, [](FakeUsb& u) {
                             u.manufacturer = "Qin\xE2\x80\xAEgneH\xE2\x80\x8B";
                             u.product = QByteArray(62, 'x') + "\xF0\x9F\x98\x80yz";
                         }));
            },
            "ttyUSB0", "ttyUSB0 — QingneH " + QString(62, 'x') + QChar(0x2026) + " (1a86:7523)",
            QString(62, 'x') + QChar(0x2026) + " (1a86:7523)",
            "QingneH " + QString(62, 'x') + QChar(0x2026) + " (1a86:7523)\nдрайвер ch341"}));

// Only ttys with a device behind them are listed. ttyS1 (a UART of 0), tty0 and ptmx are not. The
// order is not fixed, so the list is sorted before comparing.
TEST(SysfsPorts, ListsTheTtysWithADeviceAndAUart)
{
    FakeSysfs tree;
    tree.addUsb("ttyUSB0", Ch340);
    tree.addUsb("ttyACM0", Pico);
    tree.addUart("ttyS0", 4);
    tree.addUart("ttyS1", 0); // a legacy port name with no UART behind it
    tree.addVirtual("tty0");
    tree.addVirtual("ptmx");
    std::optional<QStringList> names = sysfsPorts(tree.root());
    ASSERT_TRUE(names);
    names->sort();
    EXPECT_EQ(*names, (QStringList{"ttyACM0", "ttyS0", "ttyUSB0"}));

    // The next call reads the tree again, so a removed tty drops out of the list.
    tree.remove("ttyUSB0");
    names = sysfsPorts(tree.root());
    ASSERT_TRUE(names);
    names->sort();
    EXPECT_EQ(*names, (QStringList{"ttyACM0", "ttyS0"}));

    // A root that does not exist gives no list at all, which is kept apart from an empty one.
    EXPECT_FALSE(sysfsPorts(tree.root() + "/nothing-here"));
}

TEST(SysfsPorts, DescribesEachNameInOrder)
{
    FakeSysfs tree;
    tree.addUsb("ttyUSB0", Ch340);
    tree.addUart("ttyS0", 4);
    // Results come back in the order of the names asked for. An unknown name such as COM1 still
    // takes its place, with known() false.
    const std::vector<PortInfo> infos = sysfsDescribe(tree.root(), {"ttyS0", "COM1", "ttyUSB0"});
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_TRUE(infos[0].builtIn);
    EXPECT_FALSE(infos[1].known());
    EXPECT_EQ(infos[2].vendorId, QString("1a86"));
}

// In these cases the IDs are taken from the VID_ and PID_ parts of the hardware list and shown in
// lower case. The "(COM3)" is dropped from the friendly name. The serial comes from the instance
// ID's last part unless that part holds "&". The ACPI PNP0501 device reads as a built-in port. The
// driver is the service name as given.
TEST(SetupApiAnswers, MakeTheSameDescriptions)
{
    struct Case
    {
        const char* what;
        QString friendly;
        QStringList hardware;
        QString instance;
        QString service;
        QString label;
    };
    const Case cases[] = {
        {"Ch340",
         "USB-SERIAL CH340 (COM3)",
         {"USB\\VID_1A86&PID_7523&REV_0254", "USB\\VID_1A86&PID_7523"},
         "USB\\VID_1A86&PID_7523\\5&2C4A1F3&0&2",
         "CH341SER_A64",
         "COM3 — USB-SERIAL CH340 (1a86:7523)"},
        {"FtdiWithSerialNumber",
         "USB Serial Port (COM3)",
         {"FTDIBUS\\COMPORT&VID_0403&PID_6001"},
         "USB\\VID_0403&PID_6001\\A50285BI",
         "FTSER2K",
         "COM3 — USB Serial Port (0403:6001, № A50285BI)"},
        {"BuiltIn",
         "Communications Port (COM3)",
         {"ACPI\\PNP0501", "*PNP0501"},
         "ACPI\\PNP0501\\0",
         "Serial",
         "COM3 — встроенный порт"},
        {"NothingKnown", "", {}, "", "", "COM3"},
    };
    for (const Case& c : cases) {
        const PortInfo info =
            portInfoFromSetupApi("COM3", c.friendly, c.hardware, c.instance, c.service);
        EXPECT_EQ(portLabel(info), c.label) << c.what;
        EXPECT_EQ(info.driver, c.service) << c.what;
    }
}

// Two nodes made one after the other arrive as a single changed emission. A later removal is a
// second one.
TEST(DevWatch, TellsOnceForNodesMadeAndRemoved)
{
    QTemporaryDir dev;
    DevWatch watch(dev.path());
    ASSERT_TRUE(watch.watching());
    QSignalSpy changed(&watch, &PortWatch::changed);

    // A plug-in: the node, and a second one at once, are told as one change.
    QFile(dev.filePath("ttyUSB0")).open(QIODevice::WriteOnly);
    QFile(dev.filePath("ttyUSB1")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(changed.count(), 1);

    QFile::remove(dev.filePath("ttyUSB0"));
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(changed.count(), 2);
}

// A unit unplugged and the next one plugged in at once leave the name in the folder; the count of
// its removals, read with nothing else run in between, shows the swap.
TEST(DevWatch, CountsANodeRemovedAndMadeAgainAtOnce)
{
    // Each removal of a name is counted, including a rename away from it. Here one delete and one
    // rename give 2 for ttyUSB0, while the name the file was renamed to shows none.
    QTemporaryDir dev;
    DevWatch watch(dev.path());
    const QString node = dev.filePath("ttyUSB0");
    ASSERT_TRUE(QFile(node).open(QIODevice::WriteOnly));
    EXPECT_EQ(watch.removals("ttyUSB0"), 0);
    ASSERT_TRUE(QFile::remove(node));
    ASSERT_TRUE(QFile(node).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::rename(node, dev.filePath("ttyUSB1")));
    EXPECT_EQ(watch.removals("ttyUSB0"), 2);
    EXPECT_EQ(watch.removals("ttyUSB1"), 0);
}

TEST(DevWatch, AFolderThatCannotBeWatchedTellsNothing)
{
    // A folder that does not exist cannot be watched, and watching() reports false instead of
    // failing.
    DevWatch watch("/nonexistent-folder");
    EXPECT_FALSE(watch.watching());
}

} // namespace

// SetupAPI's strings unit for unit: one that begins with what would read as a byte-order mark
// keeps it, and nothing is read past the value, whether or not its zeros came.
TEST(RegistryStrings, AreTheRunsBetweenZerosAsTheyStand)
{
    // The second argument is the count of units read. With true every string is read until an
    // empty one, so the double zero stops the list and 'x' is never seen. With false only the
    // first string is read. With a count of 2, the text before the missing zero is still taken,
    // and a count of 0 gives an empty list.
    const char16_t value[] = {0xFFFE, 'a', 'b', 0, 0xFEFF, 'c', 0, 0, 'x'};
    EXPECT_EQ(registryStrings(value, 9, true),
              (QStringList{QString(QChar(0xFFFE)) + "ab", QString(QChar(0xFEFF)) + "c"}));
    EXPECT_EQ(registryStrings(value, 9, false), QStringList{QString(QChar(0xFFFE)) + "ab"});
    EXPECT_EQ(registryStrings(value, 2, true), QStringList{QString(QChar(0xFFFE)) + "a"});
    EXPECT_EQ(registryStrings(value, 0, true), QStringList());
}
