// The port selector over a fake sysfs tree: entries that say what each port is while the text
// stays the name, and adapters plugged in and pulled out, told by an injected watch.
#include "Boxes.h"
#include "ComboBox.h"
#include "FakeSysfs.h"
#include "SysfsPorts.h"
#include "TestLine.h"
#include "Unit1.h"
#include "WindowHelpers.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const FakeUsb Ch340{"1a86", "7523", "QinHeng", "CH340 serial converter", "", "ch341"};
const FakeUsb Ftdi{"0403", "6001", "FTDI", "FT232R USB UART", "A50285BI", "ftdi_sio"};

QStringList entriesOf(const QComboBox* box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemData(i, PortSelector::LabelRole).toString();
    return entries;
}

// The window over the fake tree, with a watch the test sets off itself.
class PortList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree.addUart("ttyS0", 4);
        tree.addUsb("ttyUSB0", Ch340);
        tree.addVirtual("tty1");
        const QString root = tree.root();
        PortSystem ports;
        ports.list = [root] { return sysfsPorts(root); };
        ports.describe = [root](const QStringList& names) { return sysfsDescribe(root, names); };
        ports.vanished = [root](const PortInfo& port, std::chrono::milliseconds lived) {
            return diagnoseVanished(root, port, lived);
        };
        ports.watch = [this] {
            auto made = std::make_unique<PortWatch>();
            watch = made.get();
            return made;
        };
        window = std::make_unique<TForm1>(ports);
    }

    FakeSysfs tree;
    PortWatch* watch = nullptr;
    std::unique_ptr<TForm1> window;
};

TEST_F(PortList, EntriesSayWhatEachPortIsWhileTheTextStaysTheName)
{
    ComboBox* box = window->ComboBox25;
    EXPECT_EQ(itemsOf(box), (QStringList{"ttyS0", "ttyUSB0"}));
    EXPECT_EQ(entriesOf(box),
              (QStringList{"ttyS0 — встроенный порт",
                           "ttyUSB0 — QinHeng CH340 serial converter (1a86:7523)"}));
    EXPECT_EQ(box->currentText(), QString("ttyS0"));
    EXPECT_EQ(toolTipShown(box->toolTip()),
              QString("Выбор порта\nttyS0\nвстроенный порт\nдрайвер serial8250"));

    box->setCurrentIndex(1);
    EXPECT_EQ(box->currentText(), QString("ttyUSB0"));
    EXPECT_EQ(box->lineEdit()->text(), QString("ttyUSB0"));
    EXPECT_EQ(toolTipShown(box->toolTip()),
              QString("Выбор порта\nttyUSB0\nQinHeng CH340 serial converter (1a86:7523)\n"
                      "драйвер ch341"));
    EXPECT_TRUE(box->accessibleDescription().endsWith(
        "\nttyUSB0\nQinHeng CH340 serial converter (1a86:7523)\nдрайвер ch341"));
    EXPECT_EQ(box->accessibleName(), QString("Выбор порта"));

    // A path typed or given, wider than the field shows, is told whole.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), "/dev/pts/0");
    EXPECT_EQ(toolTipShown(box->toolTip()), QString("Выбор порта\n/dev/pts/0"));
    EXPECT_EQ(box->accessibleDescription(),
              QString("Последовательный порт, к которому подключён приёмник\n/dev/pts/0"));
    box->setCurrentIndex(1);

    // The list as wide as its longest entry, far wider than the selector.
    window->show();
    box->showPopup();
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
    const QString longest = entriesOf(box).at(1);
    EXPECT_GE(view->viewport()->width(), view->fontMetrics().horizontalAdvance(longest));
    EXPECT_GT(view->width(), box->width() * 2);
    box->hidePopup();

    // What is opened is the name.
    TestLine::Made line = TestLine::make();
    window->BComPort1->setLine(std::move(line.line));
    window->SpeedButton1->click();
    EXPECT_EQ(line.state->name, QString("ttyUSB0"));
}

// What a device calls itself is shown as it stands, in the selector's tooltip and the entry's.
TEST_F(PortList, ADeviceStringLikeMarkupShowsAsItStands)
{
    const FakeUsb odd{
        "1a86", "7523", "<b>Maker</b> & Co", "<a href='http://example.org/'>CH340</a> &lt;x&gt;",
        "",     "ch341"};
    tree.addUsb("ttyUSB1", odd);
    emit watch->changed();
    ComboBox* box = window->ComboBox25;
    box->setCurrentIndex(2);
    ASSERT_EQ(box->currentText(), QString("ttyUSB1"));
    const QString shown = "<b>Maker</b> & Co <a href='http://example.org/'>CH340</a> &lt;x&gt; "
                          "(1a86:7523)\nдрайвер ch341";
    EXPECT_EQ(toolTipShown(box->toolTip()), "Выбор порта\nttyUSB1\n" + shown);
    EXPECT_EQ(toolTipShown(box->itemData(2, Qt::ToolTipRole).toString()), shown);
    EXPECT_TRUE(box->accessibleDescription().endsWith("\n" + shown));
}

TEST_F(PortList, PlugAndUnplugAreFollowedAndTold)
{
    ComboBox* box = window->ComboBox25;
    box->setText("ttyX"); // typed by the person: it stays

    tree.addUsb("ttyUSB1", Ftdi);
    emit watch->changed();
    EXPECT_EQ(itemsOf(box), (QStringList{"ttyS0", "ttyUSB0", "ttyUSB1"}));
    EXPECT_EQ(window->statusText(), QString("Подключён ttyUSB1 — FT232R (0403:6001)"));
    EXPECT_EQ(box->currentText(), QString("ttyX"));

    // Nothing new: nothing said.
    emit watch->changed();
    EXPECT_EQ(window->statusText(), QString("Подключён ttyUSB1 — FT232R (0403:6001)"));

    tree.remove("ttyUSB0");
    emit watch->changed();
    EXPECT_EQ(itemsOf(box), (QStringList{"ttyS0", "ttyUSB1"}));
    EXPECT_EQ(window->statusText(), QString("Отключён ttyUSB0"));
    EXPECT_EQ(box->currentText(), QString("ttyX"));
    EXPECT_FALSE(window->BComPort1->Connected()); // nothing opens by itself
}

TEST_F(PortList, TheLossOfTheOpenPortIsNotOverwrittenByItsGoing)
{
    ComboBox* box = window->ComboBox25;
    box->setCurrentIndex(1);
    TestLine::Made line = TestLine::make();
    window->BComPort1->setLine(std::move(line.line));
    window->show();
    window->SpeedButton1->click();
    ASSERT_TRUE(window->BComPort1->Connected());

    // The adapter pulled out: the watch may tell before the line does, or after.
    Boxes boxes({}, window.get());
    tree.remove("ttyUSB0");
    emit watch->changed();
    line.state->lose();
    ASSERT_TRUE(boxes.waitFor(1));
    const QString loss("Сбой: связь с портом потеряна");
    EXPECT_EQ(window->statusText(), loss);
    emit watch->changed();
    EXPECT_EQ(window->statusText(), loss);

    // Plugged in again, pulled out again while closed: told as any other.
    tree.addUsb("ttyUSB0", Ch340);
    emit watch->changed();
    EXPECT_EQ(window->statusText(), QString("Подключён ttyUSB0 — CH340 (1a86:7523)"));
    tree.remove("ttyUSB0");
    emit watch->changed();
    EXPECT_EQ(window->statusText(), QString("Отключён ttyUSB0"));
}

TEST_F(PortList, LossToldFirstThenTheGoingStaysQuiet)
{
    window->ComboBox25->setCurrentIndex(1);
    TestLine::Made line = TestLine::make();
    window->BComPort1->setLine(std::move(line.line));
    window->show();
    window->SpeedButton1->click();
    ASSERT_TRUE(window->BComPort1->Connected());

    // The watch tells while the loss's box is open.
    Boxes boxes(
        [&](const SeenBox&) {
            tree.remove("ttyUSB0");
            emit watch->changed();
            return QString("ОК");
        },
        window.get());
    line.state->lose();
    ASSERT_TRUE(boxes.waitFor(1));
    EXPECT_EQ(window->statusText(), QString("Сбой: связь с портом потеряна"));
    EXPECT_EQ(itemsOf(window->ComboBox25), QStringList{"ttyS0"});
}

TEST_F(PortList, AnAdapterGoneAtOnceAfterPluggingNamesBrltty)
{
    tree.write("usr/lib/udev/rules.d/85-brltty.rules",
               "ENV{PRODUCT}==\"403/6001/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"at\", "
               "GOTO=\"brltty_usb_run\"\n");
    tree.addUsb("ttyUSB1", Ftdi);
    emit watch->changed();
    window->ComboBox25->setText("ttyUSB1");
    tree.remove("ttyUSB1");
    emit watch->changed();
    ASSERT_EQ(window->statusText(), QString("Отключён ttyUSB1"));

    TestLine::Made line = TestLine::make();
    line.state->fail.open = LineFailure::NotFound;
    window->BComPort1->setLine(std::move(line.line));
    window->show();
    {
        // The first box's watcher goes before the next press, so that it cannot answer the next
        // box.
        QString details;
        Boxes boxes(
            [&](const SeenBox& seen) {
                if (QMessageBox* box = openBox(seen.caption))
                    details = box->detailedText();
                return QString("ОК");
            },
            window.get());
        window->SpeedButton1->click();
        ASSERT_TRUE(boxes.waitFor(1));
        EXPECT_EQ(boxes.first().text, QString("Попытка открыть несуществующий COM-порт."));
        EXPECT_TRUE(details.startsWith("Адаптер 0403:6001 появился как ttyUSB1 и пропал через 1 с. "
                                       "Так бывает, когда его забирает brltty"))
            << details.toStdString();
        EXPECT_TRUE(details.endsWith("sudo ln -s /dev/null /etc/udev/rules.d/85-brltty.rules"));
        EXPECT_EQ(window->statusText(),
                  QString("Сбой: ttyUSB1 пропал сразу после подключения — его забирает brltty"));
    }

    // A port that was there from the start and went: no such guess.
    window->ComboBox25->setText("ttyUSB0");
    tree.remove("ttyUSB0");
    emit watch->changed();
    Boxes again({}, window.get());
    window->SpeedButton1->click();
    ASSERT_TRUE(again.waitFor(1));
    EXPECT_EQ(window->statusText().toStdString(), "Сбой: порта ttyUSB0 нет; есть ttyS0");
}

} // namespace
