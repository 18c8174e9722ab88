// The window against the simulated receiver over a pseudo-terminal: read, write, learning codes,
// frames that arrive while a box is open, and the port's failures.
#include "SimWindow.h"

#include "HexText.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Table = SimProcess::Table;

// Converts the UTF-32 text from rc::storedCode into a QString so it can be compared directly with
// a code field's text.
QString storedCode(std::uint8_t high, std::uint8_t low)
{
    return QString::fromStdU32String(rc::storedCode(high, low));
}

QString codeOf(QLineEdit* edit)
{
    return edit->text();
}

// A table with every output different, codes, actions and times all in range.
Table sampleTable()
{
    Table t{};
    // Each row differs from every other. For example, i = 2 gives code bytes 0x12 0xA6, action 2
    // and time 14. Across i = 0..11, actions stay within 0..2 and times within 16..5.
    for (int i = 0; i < 12; ++i)
        t[i] = {std::uint8_t(0x10 + i), std::uint8_t(0xA0 + 3 * i), std::uint8_t(i % 3),
                std::uint8_t(16 - i)};
    return t;
}

class Receiver : public SimWindow
{
protected:
    // Each test begins with start() from SimWindow.
    void SetUp() override { start(); }

    // The base open is followed by checks that the toggle is down and the port selector is locked.
    // An ASSERT here ends only this helper, so callers that must stop wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void openPort()
    {
        SimWindow::openPort();
        ASSERT_TRUE(window->SpeedButton1->isChecked());
        ASSERT_FALSE(window->ComboBox25->isEnabled());
    }

    // Opens the port, reads the receiver's table into before and the rows, and writes it back.
    void readAndWriteBack(Table& before)
    {
        // The simulator's table is taken before the port opens, so row 1's expected code is known
        // when waiting for the read to land.
        const std::optional<Table> held = sim->dump();
        ASSERT_TRUE(held);
        before = *held;
        openPort();
        window->SpeedButton2->click();
        ASSERT_TRUE(waitForRow1(before));
        // The box handler answers the confirmation with Да for as long as boxes lives, which
        // covers the write click below.
        Boxes boxes([](const SeenBox&) { return QString("Да"); });
        window->SpeedButton3->click();
        ASSERT_TRUE(sim->waitForLine("< write", Deadline));
    }

    // Fields are found by object name, Edit1 to Edit12, matching row numbers.
    QLineEdit* edit(int n) const { return window->findChild<QLineEdit*>(QString("Edit%1").arg(n)); }

    // The rows as the window holds them, compared with what a table should show.
    void expectRowsShow(const Table& table)
    {
        // Row n shows table[n - 1]. The time byte is 1-based, so time 16 maps to index 15 of the
        // 16 items. The action byte is used as it is, among 3 items.
        for (int n = 1; n <= 12; ++n) {
            const auto& out = table[n - 1];
            EXPECT_EQ(codeOf(edit(n)), storedCode(out[0], out[1])) << "row " << n;
            EXPECT_EQ(window->rows().actionIndex(n), rc::selectorIndex(out[2], 3)) << "row " << n;
            EXPECT_EQ(window->rows().timeIndex(n), rc::selectorIndex(out[3] - 1, 16))
                << "row " << n;
        }
    }

    // Only row 1's code is watched as the sign that a reply has been applied, so the table's row 1
    // must differ from what the field already holds.
    bool waitForRow1(const Table& table)
    {
        const QString code = storedCode(table[0][0], table[0][1]);
        return QTest::qWaitFor([&] { return codeOf(edit(1)) == code; }, Deadline);
    }

    // The next frame the receiver logs is a lone read request: nothing else reached it before.
    void expectNothingWrittenBefore()
    {
        Boxes boxes;
        window->SpeedButton2->click();
        ASSERT_TRUE(sim->waitForLine("<", Deadline));
        EXPECT_EQ(sim->lastLine(), QString("< read 31"));
    }

    // Waits until a code notice has been handled by the window.
    bool waitForNotice(const QString& code)
    {
        // A notice counts as handled once it is the last chunk taken and nothing is left waiting
        // in the accumulator.
        return QTest::qWaitFor([&] { return RxChunk == code.toStdString() && RxBuffer.empty(); },
                               Deadline);
    }
};

} // namespace

TEST_F(Receiver, ReadSendsOneByteAndTheReceiversTableLandsInTheRows)
{
    const std::optional<Table> table = sim->dump();
    ASSERT_TRUE(table);
    openPort();
    // These bytes are preloaded into the accumulator. The read must clear them, which is checked
    // after the reply lands.
    RxBuffer = "\x05\x01";
    window->SpeedButton2->click();
    // The read request is a single byte, 0x31, and nothing else reaches the receiver before it.
    ASSERT_TRUE(sim->waitForLine("<", Deadline));
    EXPECT_EQ(sim->lastLine(), QString("< read 31"));
    ASSERT_TRUE(sim->waitForLine("> reply", Deadline));
    ASSERT_TRUE(waitForRow1(*table));
    ASSERT_TRUE(QTest::qWaitFor([] { return RxBuffer.empty(); }, Deadline));
    expectRowsShow(*table);
}

TEST_F(Receiver, BadCodeTextsStopTheWriteBeforeAnyConfirmation)
{
    openPort();
    // The bad texts are too short, too long, empty, non-hex, containing a space, Cyrillic, and
    // seven characters with a prefix. Each one goes into a different row in turn.
    const QString texts[] = {"FFFFFFF",  "FFFFFFFFF", "",         "xxxxGGGG", "hello123",
                             "12ab00fg", "FFFFFF F",  "ФФФФФФФФ", "xxxx12A"};
    int row = 1;
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // All rows are reset to a valid code each pass, so only the row under test can cause the
        // refusal.
        for (int n = 1; n <= 12; ++n)
            edit(n)->setText("FFFFFFFF");
        edit(row)->setText(text);
        // One byte is placed in the accumulator to show that even a refused write empties it.
        RxBuffer = "\x31";
        Boxes boxes({}, window.get());
        window->SpeedButton3->click();
        ASSERT_EQ(boxes.seen().size(), 1u);
        const SeenBox box = boxes.first();
        EXPECT_EQ(box.text, QString("Отсутствуют или ошибочные данные для отправки"));
        EXPECT_EQ(box.caption, QString("Отправка данных в контроллер"));
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        // The error box has no owner, unlike the confirmation.
        EXPECT_FALSE(box.owned);
        EXPECT_TRUE(RxBuffer.empty());
        // Row cycles 1, 2 … 12, 1, so the nine texts land in rows 1 to 9.
        row = row % 12 + 1;
    }
    // Confirms that none of the refused writes sent a frame to the receiver.
    expectNothingWrittenBefore();
}

TEST_F(Receiver, NoSendsNothingAndEmptiesTheAccumulator)
{
    openPort();
    // Нет, Escape and closing the box all count as refusing the write.
    for (const QString answer : {"Нет", "Escape", "Close"}) {
        SCOPED_TRACE(answer.toStdString());
        RxBuffer = "\x31\x12";
        Boxes boxes([&](const SeenBox&) { return answer; }, window.get());
        window->SpeedButton3->click();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.first().caption, QString("Внимание!"));
        EXPECT_EQ(boxes.first().text, QString("Обновить настройки в контроллере?"));
        EXPECT_TRUE(boxes.first().owned);
        EXPECT_TRUE(RxBuffer.empty());
    }
    expectNothingWrittenBefore();
}

TEST_F(Receiver, YesFromTheStartValuesSendsTheDefaultFrame)
{
    openPort();
    RxBuffer = "\x31";
    Boxes boxes([](const SeenBox&) { return QString("Да"); });
    window->SpeedButton3->click();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(RxBuffer.empty());
    ASSERT_TRUE(sim->waitForLine("< write", Deadline));
    // With untouched start values, every one of the 12 rows is sent as code FF FF, action 00 and
    // time 01, after the 0x32 write byte.
    QString expected = "< write 32";
    for (int n = 0; n < 12; ++n)
        expected += " FF FF 00 01";
    EXPECT_EQ(sim->lastLine(), expected);
}

// The about box has no owner: the window stays usable under it, and the confirmation opened
// from there blocks the window but not the about box, which still takes its answer.
TEST_F(Receiver, AnOwnerlessBoxOpenedBeforeTheConfirmationStillAnswers)
{
    showActive();
    openPort();
    bool aboutAnswered = false;
    // The first box is the about box, opened by SpeedButton4. From inside it, the write button is
    // pressed, which opens the confirmation. Inside the confirmation, the still-open about box is
    // answered and the write is refused. So the boxes are seen in the order: about, then
    // confirmation.
    Boxes boxes(
        [&](const SeenBox& box) {
            if (box.caption == QString("От автора")) {
                clickThroughWindow(window->SpeedButton3); // returns once the write is over
                return QString("ОК");
            }
            // openBox finds the about box, which is still showing beneath the confirmation.
            aboutAnswered = answerBox(openBox("От автора"), "ОК");
            return QString("Нет");
        },
        window.get());
    window->SpeedButton4->click();
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_TRUE(boxes.seen()[0].windowUsable);
    EXPECT_EQ(boxes.seen()[1].caption, QString("Внимание!"));
    EXPECT_FALSE(boxes.seen()[1].windowUsable);
    EXPECT_TRUE(aboutAnswered);
    expectNothingWrittenBefore();
}

TEST_F(Receiver, EitherFormAndEitherCaseOfACodeIsSent)
{
    openPort();
    // Only the last four hex digits are sent, in either case and after any four-character prefix.
    // For example, "12AB00FF" sends 00 FF and "qwerc0De" sends C0 DE.
    edit(1)->setText("xxxx12AB");
    edit(2)->setText("12AB00FF");
    edit(3)->setText("xxxx12ab");
    edit(4)->setText("qwerc0De");
    edit(5)->setText("Жжжж0102");
    // Return accepts the confirmation just as Да does.
    Boxes boxes([](const SeenBox&) { return QString("Return"); });
    window->SpeedButton3->click();
    ASSERT_TRUE(sim->waitForLine("< write", Deadline));
    const std::optional<Table> table = sim->dump();
    ASSERT_TRUE(table);
    const std::pair<std::uint8_t, std::uint8_t> codes[] = {
        {0x12, 0xAB}, {0x00, 0xFF}, {0x12, 0xAB}, {0xC0, 0xDE}, {0x01, 0x02}, {0xFF, 0xFF}};
    for (std::size_t i = 0; i < std::size(codes); ++i) {
        EXPECT_EQ((*table)[i][0], codes[i].first) << "row " << i + 1;
        EXPECT_EQ((*table)[i][1], codes[i].second) << "row " << i + 1;
    }
}

// The trace saved from the table file's menu: the read request, the reply in the pieces it came
// in, and the write frame, sent a byte at a time, on one line.
TEST_F(Receiver, TheTraceSavedFromTheMenuShowsTheRequestTheReplyAndTheFrame)
{
    Table before{};
    // Stops this test if any assertion inside the helper failed.
    ASSERT_NO_FATAL_FAILURE(readAndWriteBack(before));
    QTemporaryDir dir;
    const QString path = dir.filePath("trace.txt");
    TableFileChoice asked = TableFileChoice::Load;
    QString suggested;
    // The file chooser is replaced, so no dialog opens. It records which kind of file was asked
    // for and the suggested name, and returns the temporary path.
    window->chooseTableFile = [&](QWidget*, TableFileChoice choice, const QString& name) {
        asked = choice;
        suggested = name;
        return path;
    };
    window->MenuItem4->trigger();
    EXPECT_EQ(asked, TableFileChoice::SaveTrace);
    EXPECT_TRUE(QFileInfo(suggested).fileName().startsWith("журнал-обмена-"))
        << suggested.toStdString();
    EXPECT_TRUE(status().startsWith("Журнал обмена сохранён в файл trace.txt"))
        << status().toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 4);
    // Each trace line is a time in ms, a kind padded to three characters (open, out, "in "), and
    // the payload. Group 2 is the payload.
    const QRegularExpression form("^ *\\d+ ms (open|out|in ) (.+)$");
    EXPECT_EQ(form.match(lines[0]).captured(2), sim->path());
    // The text after " out " is the read request's payload.
    EXPECT_EQ(form.match(lines[1]).captured(0).section(" out ", 1), "31");
    std::string reply;
    int at = 2;
    // Consecutive "in " lines are hex pieces of the reply. Joined together, they must equal the
    // whole settings reply however it was split.
    for (; at < lines.size() && form.match(lines[at]).captured(1) == "in "; ++at)
        reply += *rc::parseHexText(form.match(lines[at]).captured(2).toStdString());
    EXPECT_EQ(reply, sim::settingsReply(before));
    // After the reply there is exactly one line left: the write frame, logged as a single line
    // even though it was sent byte by byte.
    ASSERT_EQ(at, lines.size() - 1) << lines.join('\n').toStdString();
    EXPECT_EQ(form.match(lines[at]).captured(2), hexText(sim::writeFrame(before)));

    // A folder is refused as every save refuses it.
    window->chooseTableFile = [&](QWidget*, TableFileChoice, const QString&) { return dir.path(); };
    Boxes boxes;
    window->MenuItem4->trigger();
    // The refusal box may be shown after trigger returns, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.seen().empty(); }, Deadline));
    EXPECT_TRUE(boxes.first().text.startsWith("Журнал обмена не сохранён в файл"))
        << boxes.first().text.toStdString();
}

TEST_F(Receiver, WritingBackAfterAReadGivesTheReceiverItsOwnTable)
{
    Table before{};
    ASSERT_NO_FATAL_FAILURE(readAndWriteBack(before));
    EXPECT_EQ(sim->lastLine(), "< write " + hexText(sim::writeFrame(before)));
    EXPECT_EQ(sim->dump(), before);
}

TEST_F(Receiver, OutOfRangeActionsAndTimesComeBackAsNoSelection)
{
    // A reply with action and time bytes outside the lists: the selectors show nothing, and the
    // write sends "none" for them (0xFF for an action, 0x00 for a time).
    Table sent = sampleTable();
    // Actions outside 0..2 (3, 0xFF, 200) and times outside 1..16 (0, 17, 0xFF).
    sent[0][2] = 3;
    sent[1][2] = 0xFF;
    sent[2][3] = 0;
    sent[3][3] = 17;
    sent[4][2] = 200;
    sent[4][3] = 0xFF;
    openPort();
    sendReply(sent);
    ASSERT_TRUE(waitForRow1(sent));
    expectRowsShow(sent);
    // Two of the selectors are checked to show empty text rather than an item.
    EXPECT_EQ(window->ComboBox1->currentText(), QString());
    EXPECT_EQ(window->ComboBox15->currentText(), QString());

    Table expected = sent;
    // An out-of-range action is written back as 0xFF and an out-of-range time as 0x00. Rows 2 and
    // 3 already held those values, so they are left as they are.
    expected[0][2] = 0xFF;
    expected[3][3] = 0x00;
    expected[4][2] = 0xFF;
    expected[4][3] = 0x00;
    Boxes boxes([](const SeenBox&) { return QString("Да"); });
    window->SpeedButton3->click();
    ASSERT_TRUE(sim->waitForLine("< write", Deadline));
    EXPECT_EQ(sim->dump(), expected);
}

TEST_F(Receiver, ACodeNoticeLandsOnlyInTheFocusedCodeField)
{
    showActive();
    openPort();
    window->Edit3->setFocus();
    // The command makes the simulator send a code notice, as if a code had been learned.
    sim->command("code 12AB00FF");
    ASSERT_TRUE(QTest::qWaitFor([&] { return codeOf(window->Edit3) == "12AB00FF"; }, Deadline));
    EXPECT_TRUE(RxBuffer.empty());
    for (int n = 1; n <= 12; ++n) {
        if (n != 3) {
            EXPECT_EQ(codeOf(edit(n)), QString("FFFFFFFF")) << n;
        }
    }

    // In a selector, the notice lands nowhere and is used up all the same.
    window->ComboBox17->setFocus();
    sim->command("code 00000007");
    // No field changes here, so the test waits for the notice to be consumed instead.
    ASSERT_TRUE(waitForNotice("00000007"));
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(codeOf(edit(n)), QString(n == 3 ? "12AB00FF" : "FFFFFFFF")) << n;
}

TEST_F(Receiver, TheToggleAloneAfterStartLeavesTheFocusInEdit1)
{
    showActive();
    // After start, the focus is in Edit1.
    ASSERT_EQ(QApplication::focusWidget(), window->Edit1);
    openPort();
    EXPECT_EQ(QApplication::focusWidget(), window->Edit1);
    sim->command("code 0000ABCD");
    ASSERT_TRUE(QTest::qWaitFor([&] { return codeOf(window->Edit1) == "0000ABCD"; }, Deadline));
}

TEST_F(Receiver, OpeningFromThePortSelectorLeavesNoCodeFieldFocused)
{
    showActive();
    window->ComboBox25->setFocus();
    openPort();
    // Opening the port locks the selector, so the focus moves to the window itself rather than to
    // any field.
    EXPECT_EQ(QApplication::focusWidget(), window.get());
    sim->command("code 11112222");
    ASSERT_TRUE(waitForNotice("11112222"));
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(codeOf(edit(n)), QString("FFFFFFFF")) << n;

    // Once a box has closed the window is active again, and the focus is in Edit1.
    {
        // The box is closed when this scope ends, before the focus is checked.
        Boxes boxes;
        window->SpeedButton4->click();
        ASSERT_EQ(boxes.seen().size(), 1u);
    }
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QApplication::focusWidget() == window->Edit1; }, Deadline));
    sim->command("code 33334444");
    ASSERT_TRUE(QTest::qWaitFor([&] { return codeOf(window->Edit1) == "33334444"; }, Deadline));
}

TEST_F(Receiver, DuringTheConfirmationANoticeLandsNowhere)
{
    showActive();
    openPort();
    window->Edit2->setFocus();
    bool handled = false;
    Boxes boxes([&](const SeenBox&) {
        // The notice is consumed while the confirmation is open, but it must not reach Edit2.
        sim->command("code 00000007");
        handled = waitForNotice("00000007");
        return QString("Нет");
    });
    window->SpeedButton3->click();
    EXPECT_TRUE(handled);
    EXPECT_EQ(codeOf(window->Edit2), QString("FFFFFFFF"));
    // The focus comes back to the field it was in.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QApplication::focusWidget() == window->Edit2; }, Deadline));
}

TEST_F(Receiver, AReplyCompletingDuringTheConfirmationGoesIntoTheFrame)
{
    openPort();
    const Table table = sampleTable();
    bool applied = false;
    Boxes boxes([&](const SeenBox&) {
        // The reply completes while the confirmation is still open. The frame sent after Да must
        // carry this table, so the frame is built only after the answer.
        sendReply(table);
        applied = waitForRow1(table);
        return QString("Да");
    });
    window->SpeedButton3->click();
    ASSERT_TRUE(applied);
    ASSERT_TRUE(sim->waitForLine("< write", Deadline));
    EXPECT_EQ(sim->lastLine(), "< write " + hexText(sim::writeFrame(table)));
}

TEST_F(Receiver, WhatIsGatheredDuringABoxIsDroppedAfterIt)
{
    showActive();
    openPort();
    for (const QString answer : {"Нет", "Да"}) {
        SCOPED_TRACE(answer.toStdString());
        bool gathered = false;
        Boxes boxes([&](const SeenBox&) {
            // Three raw bytes are gathered during the box. Whichever answer is given, they are
            // gone once the box closes.
            sim->command("raw 31 12 AB");
            gathered = QTest::qWaitFor([] { return RxBuffer.size() == 3; }, Deadline);
            return answer;
        });
        window->SpeedButton3->click();
        ASSERT_TRUE(gathered);
        EXPECT_TRUE(RxBuffer.empty());
        // Each pass waits for the window to be active again before the next box opens.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), Deadline));
    }
    // A later notice is recognised again.
    window->Edit6->setFocus();
    sim->command("code 5555AAAA");
    ASSERT_TRUE(QTest::qWaitFor([&] { return codeOf(window->Edit6) == "5555AAAA"; }, Deadline));
}

TEST_F(Receiver, AFailedOpenShowsTheErrorAndRaisesTheToggle)
{
    // A second port object holds the simulator's path, so the window's open finds it busy.
    TBComPort holder;
    holder.SetPort(sim->path());
    holder.Open();
    ASSERT_TRUE(holder.Connected());
    std::vector<std::pair<QString, QString>> cases = {
        {missingPortName(), "Попытка открыть несуществующий COM-порт."},
    };
    // Wine lets a port be opened twice; the Win32 line's tests show a held port by injection.
    if (!underWine())
        cases.emplace_back(sim->path(), "Порт занят другой программой.");
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name.toStdString());
        window->ComboBox25->setText(name);
        // A failed open must leave these accumulator bytes untouched.
        RxBuffer = "\x31\x02";
        Boxes boxes;
        window->SpeedButton1->click();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.first().caption, QString("Конфигуратор ДУ"));
        EXPECT_EQ(boxes.first().text, message);
        EXPECT_EQ(boxes.first().icon, QMessageBox::Critical);
        EXPECT_FALSE(window->BComPort1->Connected());
        EXPECT_FALSE(window->SpeedButton1->isChecked());
        EXPECT_TRUE(window->ComboBox25->isEnabled());
        EXPECT_EQ(RxBuffer, std::string("\x31\x02"));
    }
    // Once the other holder lets go, the toggle opens it.
    holder.Close();
    window->ComboBox25->setText(sim->path());
    openPort();
}

TEST_F(Receiver, TheToggleClosesAndReopens)
{
    openPort();
    // Closing through the toggle empties this byte from the accumulator.
    RxBuffer = "\x31";
    window->SpeedButton1->click();
    EXPECT_FALSE(window->BComPort1->Connected());
    EXPECT_FALSE(window->SpeedButton1->isChecked());
    EXPECT_TRUE(window->ComboBox25->isEnabled());
    EXPECT_TRUE(RxBuffer.empty());
    openPort();
}

TEST_F(Receiver, ALostReceiverIsReportedOnceAndThePortClosed)
{
    window->show();
    openPort();
    Boxes boxes;
    // Ending the simulator makes the port report the loss by itself, without any button being
    // pressed.
    sim->kill();
    ASSERT_TRUE(boxes.waitFor(1));
    EXPECT_EQ(boxes.first().caption, QString("Конфигуратор ДУ"));
    EXPECT_TRUE(boxes.first().text.endsWith('.'));
    EXPECT_EQ(boxes.first().icon, QMessageBox::Critical);
    EXPECT_FALSE(window->BComPort1->Connected());
    EXPECT_FALSE(window->SpeedButton1->isChecked());
    EXPECT_TRUE(window->ComboBox25->isEnabled());
    // Further event passes give any duplicate report a chance to appear, so the count of one is
    // meaningful.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(boxes.seen().size(), 1u);
}

TEST_F(Receiver, AReceiverLostDuringTheConfirmationEndsTheWriteAtItsFirstByte)
{
    window->show();
    openPort();
    int others = 0; // boxes other than the confirmation
    // Boxes other than the confirmation are answered with their first button and counted. The
    // confirmation kills the receiver, waits for the loss to be reported, then answers Да, which
    // brings the third box.
    Boxes boxes([&](const SeenBox& box) {
        if (box.caption != QString("Внимание!")) {
            ++others;
            return box.buttons.value(0);
        }
        sim->kill();
        // The port closes before the loss is told: wait for the box that tells it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return others > 0; }, Deadline));
        EXPECT_FALSE(window->SpeedButton1->isChecked());
        RxBuffer = "\x31";
        return QString("Да");
    });
    window->SpeedButton3->click();
    ASSERT_EQ(boxes.seen().size(), 3u);
    EXPECT_EQ(boxes.seen()[1].caption, QString("Конфигуратор ДУ"));
    EXPECT_EQ(boxes.seen()[2].caption, QString("Конфигуратор ДУ"));
    EXPECT_EQ(boxes.seen()[2].text, QString("Ошибка записи в порт."));
    EXPECT_EQ(RxBuffer, std::string("\x31")); // a failed write leaves the accumulator alone
    EXPECT_FALSE(window->BComPort1->Connected());
    EXPECT_TRUE(window->ComboBox25->isEnabled());
}

TEST_F(Receiver, ExitWithThePortOpenReleasesIt)
{
    // By the exit button, and by closing the window, whose port goes with it.
    for (bool byButton : {true, false}) {
        // Each pass builds a new window pointed at the same simulator path.
        window = std::make_unique<TForm1>([] { return std::optional<QStringList>(QStringList{}); });
        window->ComboBox25->setText(sim->path());
        window->show();
        openPort();
        if (byButton)
            window->SpeedButton5->click();
        else
            window->close();
        EXPECT_FALSE(window->isVisible());
        // Destroying the window before the fresh open shows that the port was released by the
        // exit, not still held by the window.
        window.reset();
        TBComPort again;
        again.SetPort(sim->path());
        EXPECT_NO_THROW(again.Open()) << byButton;
        EXPECT_TRUE(again.Connected());
    }
}
