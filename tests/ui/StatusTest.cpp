// The status bar against the simulated receiver: what each command did, a receiver that does
// not answer a read, failures; and the port list refreshed each time it drops down.
#include "SimWindow.h"

#include "ComboBox.h"
#include "HexText.h"
#include "StatusText.h"
#include "Teller.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>

#include <functional>

namespace {

// The default table of the simulator's twelve outputs in a reply's layout, used as a known
// reply for the late answer.
SimProcess::Table sampleTable()
{
    SimProcess::Table t{};
    for (int i = 0; i < 12; ++i)
        t[i] = {std::uint8_t(0x20 + i), std::uint8_t(0x40 + i), std::uint8_t(i % 3),
                std::uint8_t(i + 1)};
    return t;
}

QString rowCode(const SimProcess::Table& t, int n)
{
    return QString::fromStdU32String(rc::storedCode(t[n - 1][0], t[n - 1][1]));
}

} // namespace

class Status : public SimWindow
{};

TEST_F(Status, EachCommandSaysWhatItDid)
{
    start();
    showActive();
    const QString port = sim->path();
    EXPECT_EQ(status(), "Порт закрыт: выберите порт и откройте его");

    openPort();
    EXPECT_EQ(status(), "Порт " + port + " открыт");

    window->SpeedButton2->click();
    EXPECT_EQ(status(), QString("Запрос настроек отправлен, ждём ответа приёмника"));
    ASSERT_TRUE(waitForStatus("Настройки считаны из приёмника"));
    // The reply came in time: the watch is off and says nothing more.
    EXPECT_FALSE(
        QTest::qWaitFor([&] { return status() != "Настройки считаны из приёмника"; }, 2000));

    window->Edit3->setFocus();
    sim->command("code 12AB00FF");
    ASSERT_TRUE(waitForStatus("Код 12AB00FF принят в выход 03"));
    window->ComboBox17->setFocus();
    sim->command("code 00000007");
    ASSERT_TRUE(waitForStatus("Код 00000007 принят, но поле кода не выбрано"));

    struct Write
    {
        QString badCode; // put into Edit5, if any
        QString answer;
        QString status;
    };
    const Write writes[] = {
        {"FFFFFFF", "ОК", "Ошибочный код кнопки в выходе 05: ничего не записано"},
        {"", "Нет", "Запись отменена: ничего не отправлено"},
        {"", "Да", "Настройки отправлены в приёмник (49 байт)"},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.status.toStdString());
        const QString kept = window->Edit5->text();
        if (!w.badCode.isEmpty())
            window->Edit5->setText(w.badCode);
        Boxes boxes([&](const SeenBox&) { return w.answer; });
        window->SpeedButton3->click();
        EXPECT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(status(), w.status);
        window->Edit5->setText(kept);
    }
    ASSERT_TRUE(sim->waitForLine("< write", Deadline));

    window->SpeedButton1->click();
    EXPECT_EQ(status(), "Порт " + port + " закрыт");
    for (QToolButton* button : {window->SpeedButton2, window->SpeedButton3}) {
        QString during;
        Boxes boxes([&](const SeenBox& box) {
            during = status();
            return box.buttons.value(0);
        });
        button->click();
        EXPECT_EQ(during, QString("Порт не открыт: в приёмник ничего не отправлено"));
    }
    const QStringList got = received();
    ASSERT_EQ(got.size(), 2) << got.join('|').toStdString();
    EXPECT_EQ(got[0], QString("< read 31"));
    EXPECT_TRUE(got[1].startsWith("< write 32 "));
}

TEST_F(Status, AFailureIsSaidWhileItsBoxIsOpenAndAfter)
{
    start();
    // Wine lets a port be opened twice: there a missing port fails the open instead.
    const bool held = !underWine();
    TBComPort holder;
    if (held) {
        holder.SetPort(sim->path());
        holder.Open();
    } else {
        window->ComboBox25->setText(missingPortName());
    }
    window->show();
    QString during;
    {
        Boxes boxes([&](const SeenBox& box) {
            during = status();
            return box.buttons.value(0);
        });
        window->SpeedButton1->click();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.first().text, held ? QString("Порт занят другой программой.")
                                           : QString("Попытка открыть несуществующий COM-порт."));
    }
    // The short form of what the system tells: the holder (this very program), or on Windows the
    // ports there are instead.
    const QString path = sim->path();
    const QString shown = path.startsWith("/dev/") ? path.mid(5) : path;
    EXPECT_EQ(during,
              held ? QString("Сбой: порт %1 занят программой ui_status_tests (pid %2)")
                         .arg(shown)
                         .arg(QCoreApplication::applicationPid())
                   : QString("Сбой: порта %1 нет — адаптер отключён?").arg(missingPortName()));
    EXPECT_EQ(status(), during);
    holder.Close();
    window->ComboBox25->setText(sim->path());

    // A receiver lost while open: reported through the port's failure, the same way.
    openPort();
    Boxes boxes([&](const SeenBox& box) {
        during = status();
        return box.buttons.value(0);
    });
    sim->kill();
    ASSERT_TRUE(boxes.waitFor(1));
    EXPECT_EQ(boxes.first().text, QString("Связь с портом потеряна."));
    EXPECT_EQ(during, QString("Сбой: связь с портом потеряна"));
    EXPECT_EQ(status(), during);
}

TEST_F(Status, ASilentReceiverIsReportedAndALateReplyStillApplies)
{
    start({"--no-pace", "--ignore-reads"});
    openPort();
    const QString before = window->Edit1->text();

    // Closing the port ends the wait: no word about an answer afterwards.
    window->SpeedButton2->click();
    ASSERT_TRUE(sim->waitForLine("< ignored-read 31", Deadline));
    window->SpeedButton1->click();
    const QString closed = "Порт " + sim->path() + " закрыт";
    EXPECT_EQ(status(), closed);
    EXPECT_FALSE(QTest::qWaitFor([&] { return status() != closed; }, 2000));

    openPort();
    window->SpeedButton2->click();
    ASSERT_TRUE(sim->waitForLine("< ignored-read 31", Deadline));
    ASSERT_TRUE(waitForStatus("Приёмник не ответил на запрос настроек"));
    EXPECT_EQ(window->Edit1->text(), before);
    EXPECT_TRUE(RxBuffer.empty());

    // The reply comes after all: the accumulator kept waiting, so it is applied.
    const SimProcess::Table table = sampleTable();
    sendReply(table);
    ASSERT_TRUE(waitForStatus("Настройки считаны из приёмника (с опозданием)"));
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(window->rows().codeText(n), rowCode(table, n).toStdU32String()) << n;
    ASSERT_TRUE(sim->dump()); // with its answer, all the receiver got is logged
    EXPECT_EQ(received(), (QStringList{"< ignored-read 31", "< ignored-read 31"}));
}

namespace {

// Drops the list down as a person does with the keyboard, and closes it again.
void dropDown(ComboBox* box)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F4);
    EXPECT_TRUE(box->view()->isVisible());
    box->hidePopup();
}

} // namespace

TEST(PortSelector, RefreshedEachTimeItDropsDownKeepingTheText)
{
    QStringList system{"ttyS0"};
    bool failing = false;
    TForm1 window([&] { return failing ? std::nullopt : std::optional<QStringList>(system); });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, Deadline));
    ComboBox* ports = window.ComboBox25;
    Boxes boxes;

    // A port plugged in after start shows up; the chosen one stays chosen.
    system = {"ttyUSB0", "ttyS0"};
    dropDown(ports);
    EXPECT_EQ(itemsOf(ports), (QStringList{"ttyS0", "ttyUSB0"}));
    EXPECT_EQ(ports->currentText(), QString("ttyS0"));
    EXPECT_EQ(ports->currentIndex(), 0);

    // A chosen port that went away stays shown until another is picked, and is chosen again
    // when it comes back.
    ports->setCurrentIndex(1);
    system = {"ttyS0"};
    dropDown(ports);
    EXPECT_EQ(itemsOf(ports), QStringList{"ttyS0"});
    EXPECT_EQ(ports->currentText(), QString("ttyUSB0"));
    EXPECT_EQ(ports->currentIndex(), -1);
    system = {"ttyUSB0", "ttyS0", "ttyACM0"};
    dropDown(ports);
    EXPECT_EQ(itemsOf(ports), (QStringList{"ttyACM0", "ttyS0", "ttyUSB0"}));
    EXPECT_EQ(ports->currentText(), QString("ttyUSB0"));
    EXPECT_EQ(ports->currentIndex(), 2);

    // A typed name is kept as typed.
    ports->lineEdit()->selectAll();
    QTest::keyClicks(ports->lineEdit(), "/dev/ttyX");
    system = {"ttyS1"};
    dropDown(ports);
    EXPECT_EQ(itemsOf(ports), QStringList{"ttyS1"});
    EXPECT_EQ(ports->currentText(), QString("/dev/ttyX"));
    EXPECT_EQ(ports->currentIndex(), -1);

    // A list that cannot be read keeps the old one, says so, and shows no box.
    failing = true;
    dropDown(ports);
    EXPECT_EQ(itemsOf(ports), QStringList{"ttyS1"});
    EXPECT_EQ(ports->currentText(), QString("/dev/ttyX"));
    EXPECT_EQ(window.statusText(),
              QString("Список портов не обновлён: ошибка обращения к системному реестру"));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.seen().empty());
}

TEST(StatusTexts, EveryTextFitsTheBarWhole)
{
    TForm1 window(noPorts());
    window.show();
    Teller tell(window.StatusBar1, &window);
    const QString file = "/home/user/receiver-kitchen-2.rctable";
    const QString says[] = {
        StatusText::portClosedAtStart(),
        StatusText::portOpened("ttyUSB10"),
        StatusText::portClosed("ttyUSB10"),
        StatusText::portNotOpen(),
        StatusText::portListKept("Ошибка обращения к системному реестру"),
        StatusText::readRequested(),
        StatusText::noAnswer(ReadWatch::Purpose::Read),
        StatusText::settingsRead(ReadWatch::Reply::Late),
        StatusText::settingsReadOverUnkept(ReadWatch::Reply::OnTime),
        StatusText::settingsReadOverUnkept(ReadWatch::Reply::Late),
        StatusText::readRequestedComparisonDropped(),
        StatusText::comparisonRequested(),
        StatusText::comparisonRefused(),
        StatusText::noAnswer(ReadWatch::Purpose::Compare),
        StatusText::compared({}, ReadWatch::Reply::Late),
        StatusText::compared({3, 7}, ReadWatch::Reply::Late),
        StatusText::compared({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, ReadWatch::Reply::OnTime),
        StatusText::writeRefused(12),
        StatusText::writeCancelled(),
        StatusText::frameWritten(49),
        StatusText::codeLearned("12AB00FF", 12),
        StatusText::codeLearned("12AB00FF", 0),
        StatusText::tableSaved(file),
        StatusText::tableNotSaved("ошибочный код кнопки в выходе 12"),
        StatusText::tableLoaded(file),
        StatusText::tableRefused(file, 14),
        StatusText::tableNotLoaded("это не файл таблицы: он больше 64 КиБ"),
        StatusText::failure("Попытка открыть несуществующий COM-порт"),
        StatusText::failure("Ошибка функции EscapeCommFunction"),
        StatusText::portPlugged("ttyUSB10", "CH340 (1a86:7523)"),
        StatusText::portUnplugged("ttyUSB10"),
        StatusText::failure("Нет прав на ttyUSB10 — войдите в систему заново"),
        StatusText::failure("Порт ttyUSB10 занят ModemManager — подождите десять секунд"),
        StatusText::failure("ttyUSB10 пропал сразу после подключения — его забирает brltty"),
    };
    for (const QString& say : says) {
        tell.note(say);
        // A face without the ellipsis elides with three dots.
        EXPECT_FALSE(tell.text().contains(QChar(0x2026)) || tell.text().contains("..."))
            << tell.text().toStdString();
    }
    // Every output number stays, late or not.
    tell.note(
        StatusText::compared({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, ReadWatch::Reply::Late));
    EXPECT_TRUE(
        tell.text().startsWith("Отличаются выходы 01, 02, 03, 04, 05, 06, 07, 08, 09, 10, 11, 12"));
    // Too long: the remark in parentheses goes first.
    tell.note(StatusText::failure(
        "Нет прав доступа к порту (пользователь должен входить в группу dialout)"));
    EXPECT_EQ(tell.text(), QString("Сбой: нет прав доступа к порту"));
}
