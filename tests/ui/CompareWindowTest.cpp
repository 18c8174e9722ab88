// The comparison against the simulated receiver: what it finds after a write, the marks it puts
// on the differing controls and when they go, and how it shares the line with the read and
// write commands. The rows themselves are never changed by it.
#include "SimWindow.h"

#include "ComboBox.h"
#include "ReadWatch.h"
#include "RowMarks.h"
#include "TableFile.h"

#include "TableUndo.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <array>

namespace {

using Table = SimProcess::Table;

// Rows that differ from the simulator's defaults (code A0+n 11*n, action n % 3, time n) in
// every field of every output.
void setRowsUnlikeTheReceiver(rc::RowAccess& rows)
{
    for (int n = 1; n <= 12; ++n) {
        const QString digits = QString("%1").arg((0x10 + n) * 256 + n, 4, 16, QChar('0'));
        rows.setCodeText(n, ("xxxx" + digits.toUpper()).toStdU32String());
        rows.setActionIndex(n, (n + 1) % 3);
        rows.setTimeIndex(n, n % 16);
    }
}

// The window's start rows as the receiver would hold them: FFFF, "Включение", 1.
Table startRowsHeld()
{
    Table table{};
    table.fill({0xFF, 0xFF, 0x00, 0x01});
    return table;
}

class Comparison : public SimWindow
{
protected:
    // The row controls of output n: code field, action and time selectors.
    std::array<QWidget*, 3> controlsOf(int n) const
    {
        const RowControls& row = rowControls(n);
        return {row.code, row.action, row.time};
    }

    RowControls rowControls(int n) const
    {
        return {window->findChild<QLineEdit*>(QString("Edit%1").arg(n)),
                window->findChild<ComboBox*>(QString("ComboBox%1").arg(n)),
                window->findChild<ComboBox*>(QString("ComboBox%1").arg(n + 12))};
    }

    bool marked(QWidget* control) const { return window->marks().isMarked(control); }

    // The context menu that control shows, opened as the menu key opens it.
    QMenu* contextMenuOf(ComboBox* control)
    {
        QWidget* edit = control->lineEdit();
        const QPoint at(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, edit->mapToGlobal(at));
        QApplication::sendEvent(edit, &event);
        QMenu* menu = nullptr;
        return QTest::qWaitFor(
                   [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); },
                   Deadline)
                   ? menu
                   : nullptr;
    }

    static QAction* itemOf(QMenu* menu, const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    int markCount() const
    {
        int count = 0;
        for (int n = 1; n <= 12; ++n)
            for (QWidget* control : controlsOf(n))
                count += marked(control) ? 1 : 0;
        return count;
    }

    void writeRows()
    {
        Boxes boxes([](const SeenBox&) { return QString("Да"); }, window.get());
        window->SpeedButton3->click();
        ASSERT_EQ(boxes.seen().size(), 1u);
        ASSERT_TRUE(sim->waitForLine("< write", Deadline));
    }

    // The key shows the button pressed for a moment and then clicks it: waits for the click.
    void pressF6()
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                        Qt::Key_F6);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->SpeedButton8->isDown(); }, Deadline));
    }
};

} // namespace

TEST_F(Comparison, AfterAWriteTheReceiverHoldsTheRows)
{
    start();
    showActive();
    openPort();
    setRowsUnlikeTheReceiver(window->rows());
    writeRows();
    const rc::Table shown = rc::tableOf(window->rows());

    window->Edit4->setFocus();
    pressF6();
    ASSERT_TRUE(waitForStatus("Приёмник хранит то же, что в окне"));
    EXPECT_EQ(rc::tableOf(window->rows()), shown);
    EXPECT_EQ(markCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), window->Edit4);
    EXPECT_TRUE(sim->waitForLine("< read 31", Deadline));
}

TEST_F(Comparison, AWriteStoredInPartIsFoundAndMarkedWithoutChangingTheRows)
{
    start({"--no-pace", "--drop-write", "5"});
    showActive();
    openPort();
    setRowsUnlikeTheReceiver(window->rows());
    writeRows();
    EXPECT_TRUE(sim->lastLine().endsWith("(outputs 06 to 12 not stored)"))
        << sim->lastLine().toStdString();
    const rc::Table shown = rc::tableOf(window->rows());

    window->SpeedButton8->click();
    ASSERT_TRUE(waitForStatus("Отличаются выходы 06, 07, 08, 09, 10, 11, 12"));
    EXPECT_EQ(rc::tableOf(window->rows()), shown);
    for (int n = 1; n <= 12; ++n)
        for (QWidget* control : controlsOf(n))
            EXPECT_EQ(marked(control), n >= 6) << control->objectName().toStdString();
    // Each says what the receiver still holds: its defaults.
    EXPECT_EQ(window->Edit6->toolTip(), QString("В приёмнике: xxxxA666\nF7 — взять из приёмника"));
    EXPECT_EQ(window->ComboBox6->toolTip(),
              QString("В приёмнике: Включение\nF7 — взять из приёмника"));
    EXPECT_EQ(window->ComboBox18->toolTip(), QString("В приёмнике: 6\nF7 — взять из приёмника"));
    EXPECT_EQ(window->Label6->text(), QString("Выход 06"));

    // A mark goes with its control's next change, by hand or otherwise; the others stay.
    window->Edit7->setFocus();
    QTest::keyClick(window->Edit7, Qt::Key_End);
    QTest::keyClick(window->Edit7, Qt::Key_Backspace);
    EXPECT_FALSE(marked(window->Edit7));
    EXPECT_EQ(window->Edit7->toolTip(), QString());
    sim->command("code 000000AA");
    ASSERT_TRUE(waitForStatus("Код 000000AA принят в выход 07"));
    window->ComboBox8->setText("Переключение");
    window->rows().setTimeIndex(9, 0);
    EXPECT_FALSE(marked(window->ComboBox8));
    EXPECT_FALSE(marked(window->ComboBox21));
    EXPECT_TRUE(marked(window->ComboBox7));
    EXPECT_TRUE(marked(window->Edit8));
    EXPECT_EQ(markCount(), 21 - 3);

    // A read makes the rows what the receiver holds: no mark is left, and a comparison agrees.
    // The rows it replaced were changed since the write: the status line says Ctrl+Z keeps them.
    window->SpeedButton2->click();
    ASSERT_TRUE(waitForStatus("Настройки считаны; прежние строки не сохранены — Ctrl+Z вернёт их"));
    EXPECT_EQ(markCount(), 0);
    window->SpeedButton8->click();
    ASSERT_TRUE(waitForStatus("Приёмник хранит то же, что в окне"));
}

// After F6, output 07 takes the receiver's code by F7 and its action from the context menu,
// output 03 keeps the window's; the write then sends both, and Ctrl+Z takes the value back.
TEST_F(Comparison, AMarkedFieldTakesTheReceiversValueAndTheWriteSendsIt)
{
    start();
    showActive();
    openPort();
    setRowsUnlikeTheReceiver(window->rows());
    const rc::Table ours = rc::tableOf(window->rows());
    window->SpeedButton8->click();
    ASSERT_TRUE(waitForStatus("Отличаются выходы 01, 02, 03, 04, 05, 06, 07, 08, 09, 10, 11, 12"));

    window->Edit7->setFocus();
    QTest::keyClick(window->Edit7, Qt::Key_F7);
    EXPECT_EQ(window->Edit7->text(), QString("xxxxA777"));
    EXPECT_FALSE(marked(window->Edit7));
    EXPECT_TRUE(marked(window->ComboBox7));
    EXPECT_TRUE(marked(window->Edit3));

    QMenu* menu = contextMenuOf(window->ComboBox7);
    ASSERT_NE(menu, nullptr);
    QAction* take = itemOf(menu, "Взять из приёмника: Выключение");
    ASSERT_NE(take, nullptr);
    EXPECT_TRUE(take->isEnabled());
    take->trigger();
    menu->close();
    EXPECT_EQ(window->ComboBox7->currentIndex(), 1);
    EXPECT_FALSE(marked(window->ComboBox7));
    EXPECT_EQ(status(),
              QString("Отличаются выходы 01, 02, 03, 04, 05, 06, 07, 08, 09, 10, 11, 12"));

    writeRows();
    const std::optional<Table> stored = sim->dump();
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)[6], (sim::Output{0xA7, 0x77, 1, std::uint8_t(ours[6].time + 1)}));
    EXPECT_EQ((*stored)[2], (sim::Output{0x13, 0x03, 1, 4}));

    QTest::keyClick(window->Edit7, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(status(), QString("Отменено: значение из приёмника в выходе 07"));
    EXPECT_EQ(window->ComboBox7->currentIndex(), ours[6].action);
    EXPECT_EQ(window->Edit7->text(), QString("xxxxA777"));
}

// Each value taken from the receiver changes what the status line says: the outputs that still
// differ, then that none does; a change by hand that still differs leaves the line as it was.
TEST_F(Comparison, AfterTakingTheReceiversValueTheStatusLineSaysWhatStillDiffers)
{
    start();
    showActive();
    openPort();
    window->SpeedButton2->click();
    ASSERT_TRUE(waitForStatus("Настройки считаны из приёмника"));
    window->Edit7->setText("xxxx0707");
    window->ComboBox3->setItemIndex(2);
    window->SpeedButton8->click();
    ASSERT_TRUE(waitForStatus("Отличаются выходы 03, 07"));

    window->Edit7->setFocus();
    QTest::keyClick(window->Edit7, Qt::Key_F7);
    EXPECT_EQ(window->Edit7->text(), QString("xxxxA777"));
    EXPECT_EQ(status(), QString("Отличается выход 03"));
    window->ComboBox15->setItemIndex(5); // by hand, and it differs: no mark went
    EXPECT_EQ(status(), QString("Отличается выход 03"));

    QMenu* menu = contextMenuOf(window->ComboBox3);
    ASSERT_NE(menu, nullptr);
    QAction* take = itemOf(menu, "Взять из приёмника: Включение");
    ASSERT_NE(take, nullptr);
    take->trigger();
    menu->close();
    // Output 03's time was changed by hand after the comparison: it still differs.
    EXPECT_EQ(status(), QString("Отличается выход 03"));
    window->ComboBox15->setItemIndex(2);
    window->SpeedButton8->click();
    ASSERT_TRUE(waitForStatus("Приёмник хранит то же, что в окне"));
    window->Edit7->setText("xxxx0707");
    window->SpeedButton8->click();
    ASSERT_TRUE(waitForStatus("Отличается выход 07"));
    window->Edit7->setFocus();
    QTest::keyClick(window->Edit7, Qt::Key_F7);
    EXPECT_EQ(status(), QString("Приёмник хранит то же, что в окне"));
}

TEST_F(Comparison, TheMarksSayWhatTheReceiverHolds)
{
    start({"--no-pace", "--ignore-reads"});
    openPort();
    const QString ownDescription = window->Edit4->accessibleDescription();
    window->Edit1->setText("xxxx12ab");
    window->Edit4->setText("xxxx12G4");
    const rc::Table shown = rc::tableOf(window->rows());
    Table held = startRowsHeld();
    held[0] = {0x12, 0xAB, 0x00, 0x01}; // the same code in upper case
    held[1][2] = 7;                     // an action outside the list
    held[2][3] = 0;                     // a time outside the list
    held[3] = {0x12, 0x34, 0x00, 0x01}; // a code text the write would refuse
    held[4][2] = 2;
    held[4][3] = 16;

    window->SpeedButton8->click();
    ASSERT_TRUE(sim->waitForLine("< ignored-read 31", Deadline));
    sendReply(held);
    ASSERT_TRUE(waitForStatus("Отличаются выходы 02, 03, 04, 05"));
    EXPECT_EQ(rc::tableOf(window->rows()), shown);
    // What can be taken from the receiver says so: all but the action outside the list.
    const QString takeHint = "\nF7 — взять из приёмника";
    const std::pair<QWidget*, QString> says[] = {
        {window->ComboBox2, "В приёмнике: 7 (вне списка)"},
        {window->ComboBox15, "В приёмнике: не выбрано (00)" + takeHint},
        {window->Edit4, "В приёмнике: xxxx1234; код в окне записать нельзя" + takeHint +
                            "\nОшибочный код: последние четыре знака должны быть "
                            "шестнадцатеричными цифрами (0–9, A–F)"},
        {window->ComboBox5, "В приёмнике: Переключение" + takeHint},
        {window->ComboBox17, "В приёмнике: 16" + takeHint},
    };
    for (const auto& [control, text] : says) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(marked(control));
        EXPECT_EQ(control->toolTip(), text);
        EXPECT_EQ(control->accessibleDescription(), text);
    }
    EXPECT_EQ(markCount(), 5);

    // A value outside the list cannot be shown: the item says which, and is disabled.
    QMenu* menu = contextMenuOf(window->ComboBox2);
    ASSERT_NE(menu, nullptr);
    QAction* take = itemOf(menu, "Взять из приёмника: 7 (вне списка)");
    ASSERT_NE(take, nullptr);
    EXPECT_FALSE(take->isEnabled());
    // A screen reader reads the item as it stands.
    QAccessibleInterface* items = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(items, nullptr);
    QStringList read;
    for (int i = 0; i < items->childCount(); ++i)
        read << items->child(i)->text(QAccessible::Name);
    EXPECT_TRUE(read.contains("Взять из приёмника: 7 (вне списка)"))
        << read.join('|').toStdString();
    menu->close();
    QTest::keyClick(window->ComboBox2, Qt::Key_F7);
    EXPECT_TRUE(marked(window->ComboBox2));
    EXPECT_EQ(rc::tableOf(window->rows()), shown);
    // The code the write would refuse takes the receiver's, which it can write.
    EXPECT_TRUE(window->undo().takeFromReceiver(window->Edit4));
    EXPECT_EQ(window->Edit4->text(), QString("xxxx1234"));
    window->undo().undo();

    // The control's own description comes back with its change.
    window->Edit4->setText("xxxx1234");
    EXPECT_EQ(window->Edit4->accessibleDescription(), ownDescription);
}

TEST_F(Comparison, WithThePortClosedTheReadsBoxShows)
{
    start();
    QString during;
    Boxes boxes([&](const SeenBox& box) {
        during = status();
        return box.buttons.value(0);
    });
    window->SpeedButton8->click();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.first().caption, QString("Приём данных в конфигуратор"));
    EXPECT_EQ(boxes.first().text, QString("Откройте порт для приёма данных"));
    EXPECT_EQ(boxes.first().icon, QMessageBox::Information);
    EXPECT_FALSE(boxes.first().owned);
    EXPECT_EQ(during, QString("Порт не открыт: в приёмник ничего не отправлено"));
    ASSERT_TRUE(sim->dump());
    EXPECT_TRUE(received().isEmpty());
}

TEST_F(Comparison, ASilentReceiverIsReportedAndALateReplyIsStillOnlyCompared)
{
    start({"--no-pace", "--ignore-reads"});
    openPort();
    window->SpeedButton8->click();
    ASSERT_TRUE(waitForStatus("Приёмник не ответил на запрос сверки"));
    EXPECT_EQ(markCount(), 0);

    Table held = startRowsHeld();
    held[8][3] = 5;
    sendReply(held);
    ASSERT_TRUE(waitForStatus("Отличается выход 09 (с опозданием)"));
    EXPECT_TRUE(marked(window->ComboBox21));
    EXPECT_EQ(window->rows().timeIndex(9), 0);
    EXPECT_TRUE(RxBuffer.empty());
}

TEST_F(Comparison, OneRequestAtATime)
{
    start({"--no-pace", "--ignore-reads"});
    showActive();
    openPort();
    const QString refused = "Сверка не начата: приёмник ещё не ответил на прошлый запрос";
    RxBuffer = "\x31\x01"; // the start of a reply, which a refused F6 must keep

    // While a read waits, and while a comparison waits, F6 sends nothing; after either has
    // timed out it sends again.
    window->SpeedButton2->click();
    pressF6();
    EXPECT_EQ(status(), refused);
    EXPECT_EQ(RxBuffer.size(), 0u); // the read emptied it; the refusal did nothing
    RxBuffer = "\x31\x01";
    pressF6();
    EXPECT_EQ(RxBuffer.size(), 2u);
    ASSERT_TRUE(waitForStatus("Приёмник не ответил на запрос настроек"));
    pressF6();
    EXPECT_EQ(status(), QString("Запрос сверки отправлен, ждём ответа приёмника"));
    pressF6();
    EXPECT_EQ(status(), refused);
    ASSERT_TRUE(waitForStatus("Приёмник не ответил на запрос сверки"));
    pressF6();
    // The last request may reach the receiver after its dump command: wait for it first, the
    // window's events (which send it) and the receiver's log read by turns.
    ASSERT_TRUE(waitUntil(
        [&] {
            sim->readFor(20);
            return received().size() >= 3;
        },
        Deadline));
    ASSERT_TRUE(sim->dump());
    EXPECT_EQ(received(), QStringList(3, "< ignored-read 31"));
}

TEST_F(Comparison, AReadDuringAComparisonIsAppliedAsARead)
{
    start({"--no-pace", "--ignore-reads"});
    openPort();
    window->SpeedButton8->click();
    window->SpeedButton2->click();
    EXPECT_EQ(status(), QString("Сверка прервана: запрос настроек отправлен, ждём ответа"));
    Table held = startRowsHeld();
    held[0] = {0x12, 0xAB, 0x02, 0x10};
    sendReply(held);
    ASSERT_TRUE(waitForStatus("Настройки считаны из приёмника"));
    EXPECT_EQ(window->Edit1->text(), QString("xxxx12AB"));
    EXPECT_EQ(window->rows().timeIndex(1), 15);
    EXPECT_EQ(markCount(), 0);
    ASSERT_TRUE(sim->dump());
    EXPECT_EQ(received(), QStringList(2, "< ignored-read 31"));
}

TEST_F(Comparison, AWriteEmptiesWhatTheComparisonGatheredAndCodesLandAsEver)
{
    start({"--no-pace", "--ignore-reads"});
    showActive();
    openPort();
    window->Edit2->setFocus();
    // The comparison's second may run out before the code is in or after it: on a loaded
    // machine either comes first, so its end is seen by the watch, not by the passing status.
    ReadWatch* watch = window->findChild<ReadWatch*>();
    ASSERT_NE(watch, nullptr);
    int silent = 0;
    QObject::connect(watch, &ReadWatch::timedOut, watch, [&silent] { ++silent; });

    // A reply half in when the write goes out is thrown away with the rest of the accumulator:
    // the comparison ends without an answer. A code notice meanwhile lands as ever.
    window->SpeedButton8->click();
    const rc::Bytes reply = sim::settingsReply(startRowsHeld());
    sim->command("raw " + hexText(reply.substr(0, 20)));
    ASSERT_TRUE(QTest::qWaitFor([] { return RxBuffer.size() == 20; }, Deadline));
    writeRows();
    EXPECT_TRUE(RxBuffer.empty());
    sim->command("code 12AB00FF");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Edit2->text() == "12AB00FF"; }, Deadline));
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent == 1; }, Deadline));
    EXPECT_TRUE(status() == "Код 12AB00FF принят в выход 02" ||
                status() == "Приёмник не ответил на запрос сверки")
        << status().toStdString();
    EXPECT_EQ(markCount(), 0);
}
