// Faults at the worst moments, through the real window against the simulated receiver: the
// receiver gone half-way through a settings reply or a write frame, or while the confirmation is
// open, and a flood of stray bytes before a read. Each time the person is told once, the port is
// closed, the table holds nothing half-applied, the receiver stores no partial frame, and the
// tool works again on a new receiver.
#include "Boxes.h"
#include "QtPrint.h"
#include "WriteTap.h"

#include "ComboBox.h"
#include "Frames.h"
#include "HexText.h"
#include "OutputRow.h"
#include "SimProcess.h"
#include "Unit1.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace {

constexpr int Deadline = 20000; // ms: also under valgrind

using Table = SimProcess::Table;
using Rows = std::vector<rc::OutputRow>;

const QString LostText = QStringLiteral("Связь с портом потеряна.");
const QString WriteFailedText = QStringLiteral("Ошибка записи в порт.");
const QString ErrorCaption = QStringLiteral("Конфигуратор ДУ");

// Every output different from the simulator's defaults and from the window's start values.
Table sampleTable()
{
    Table t{};
    for (int i = 0; i < 12; ++i)
        t[i] = {std::uint8_t(0x30 + i), std::uint8_t(0xC0 + 5 * i), std::uint8_t((i + 1) % 3),
                std::uint8_t(i + 3)};
    return t;
}

// The rows a window shows after reading table.
Rows rowsOf(const Table& table)
{
    Rows rows;
    for (const auto& out : table) {
        rows.push_back({rc::storedCode(out[0], out[1]),
                        rc::selectorIndex(out[2], rc::ActionItemCount),
                        rc::selectorIndex(out[3] - 1, rc::TimeItemCount)});
    }
    return rows;
}

void writeStateFile(const QString& path, const Table& table)
{
    std::string error;
    ASSERT_TRUE(sim::saveTable(path.toStdString(), table, error)) << error;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool hasLineStarting(const SimProcess& sim, const QString& prefix)
{
    for (const QString& line : sim.lines())
        if (line.startsWith(prefix))
            return true;
    return false;
}

class Faults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        state = dir.filePath("state");
        RxBuffer.clear();
        RxChunk.clear();
        window = std::make_unique<TForm1>([] { return std::optional<QStringList>(QStringList{}); });
        tapWrites(*window->BComPort1);
        window->show();
    }

    void TearDown() override { window.reset(); }

    // A new receiver in sim; extra arguments as for SimProcess.
    void startSim(QStringList args)
    {
        sim = std::make_unique<SimProcess>(std::move(args));
        ASSERT_TRUE(sim->start()) << sim->error().toStdString();
        window->ComboBox25->setText(sim->path());
    }

    void openPort()
    {
        Boxes boxes;
        window->SpeedButton1->click();
        ASSERT_TRUE(boxes.seen().empty()) << boxes.first().text.toStdString();
        ASSERT_TRUE(window->BComPort1->Connected());
    }

    Rows rows() const
    {
        Rows all;
        for (int n = 1; n <= rc::OutputCount; ++n)
            all.push_back(window->rows().row(n));
        return all;
    }

    // Edits that differ from every table these tests use.
    void editRows()
    {
        for (int n = 1; n <= rc::OutputCount; ++n) {
            window->rows().setCodeText(
                n, QString("xxxx%1").arg(0x1100 * n, 4, 16, QLatin1Char('0')).toStdU32String());
            window->rows().setActionIndex(n, 2);
            window->rows().setTimeIndex(n, 15 - n);
        }
    }

    // A receiver holding table in the state file, the port open to it and the rows edited away
    // from it, ready for a write that the receiver will not survive.
    void startEditedBeforeAWrite(const Table& table)
    {
        writeStateFile(state, table);
        stored = contentsOf(state);
        startSim({"--no-pace", "--state", SimProcess::simulatorPath(state)});
        if (HasFatalFailure())
            return;
        openPort();
        editRows();
        before = rows();
    }

    // After a write that the receiver did not survive: the port closed, the rows as edited, and
    // the receiver never stored a frame.
    void expectNothingStored()
    {
        expectPortClosed();
        EXPECT_EQ(rows(), before);
        EXPECT_FALSE(hasLineStarting(*sim, "< write"));
        EXPECT_EQ(contentsOf(state), stored);
    }

    void expectPortClosed()
    {
        EXPECT_FALSE(window->BComPort1->Connected());
        EXPECT_FALSE(window->SpeedButton1->isChecked());
        EXPECT_TRUE(window->ComboBox25->isEnabled());
    }

    // Nothing more is reported once the events of the failure have run out.
    void expectNoMoreBoxes(const Boxes& boxes, std::size_t count, int quietMs = 300)
    {
        QTest::qWait(quietMs);
        EXPECT_EQ(boxes.seen().size(), count);
    }

    // The receiver's table read into the window.
    bool readInto(const Table& table)
    {
        window->SpeedButton2->click();
        const Rows expected = rowsOf(table);
        return QTest::qWaitFor([&] { return rows() == expected && RxBuffer.empty(); }, Deadline);
    }

    // The tool works again: the port opens on a new receiver holding the state file, and a read
    // brings that receiver's table.
    void expectUsableOnANewReceiver(const Table& expectedTable)
    {
        startSim({"--no-pace", "--state", SimProcess::simulatorPath(state)});
        if (HasFatalFailure())
            return;
        const std::optional<Table> table = sim->dump();
        ASSERT_TRUE(table);
        EXPECT_EQ(*table, expectedTable);
        openPort();
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(readInto(*table));
    }

    QTemporaryDir dir{SimProcess::sharedFolder() + QStringLiteral("/faults-XXXXXX")};
    QString state;     // the receiver's state file
    QByteArray stored; // the state file before the write
    Rows before;       // the rows before the write
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<TForm1> window;
};

void expectErrorBox(const SeenBox& box, const QString& text)
{
    EXPECT_EQ(box.caption, ErrorCaption);
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
}

} // namespace

// The receiver answers the read request with the first bytes of a reply and vanishes.
TEST_F(Faults, AReceiverLostInTheMiddleOfAReplyLeavesTheTableAsItWas)
{
    const Table table = sampleTable();
    for (const std::size_t part : {std::size_t(1), std::size_t(20), rc::FrameLength - 1}) {
        SCOPED_TRACE(part);
        writeStateFile(state, table);
        startSim({"--ignore-reads", "--state", SimProcess::simulatorPath(state)});
        openPort();
        editRows();
        const Rows before = rows();
        Boxes boxes;
        window->SpeedButton2->click();
        ASSERT_TRUE(sim->waitForLine("< ignored-read 31", Deadline));
        sim->command("raw " + hexText(sim::settingsReply(table).substr(0, part)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return RxBuffer.size() == part; }, Deadline));
        sim->kill();

        ASSERT_TRUE(boxes.waitFor(1, Deadline));
        expectErrorBox(boxes.first(), LostText);
        expectPortClosed();
        EXPECT_EQ(rows(), before);
        expectNoMoreBoxes(boxes, 1);
    }
    expectUsableOnANewReceiver(table);
}

// The same with a real reply at the line rate, the receiver killed as soon as its first bytes
// are in: however far the reply got, the rows show either all of it or none of it. On a busy
// machine the window may first look when the whole reply is there, and apply it at once.
TEST_F(Faults, AReplyCutShortAtTheLineRateIsAppliedWholeOrNotAtAll)
{
    const Table table = sampleTable();
    writeStateFile(state, table);
    startSim({"--state", SimProcess::simulatorPath(state)});
    openPort();
    const Rows before = rows();
    Boxes boxes;
    window->SpeedButton2->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !RxBuffer.empty() || rows() == rowsOf(table); }, Deadline));
    sim->kill();

    ASSERT_TRUE(boxes.waitFor(1, Deadline));
    expectErrorBox(boxes.first(), LostText);
    expectPortClosed();
    const Rows after = rows();
    EXPECT_TRUE(after == before || after == rowsOf(table));
    expectNoMoreBoxes(boxes, 1);
    expectUsableOnANewReceiver(table);
}

// The receiver vanishes after taking the first bytes of the write frame: the write ends at the
// next byte, and the receiver has stored nothing.
TEST_F(Faults, AReceiverLostInTheMiddleOfAWriteFrameStoresNothing)
{
    const Table table = sampleTable();
    for (const std::size_t part : {std::size_t(1), std::size_t(24), rc::FrameLength - 1}) {
        SCOPED_TRACE(part);
        startEditedBeforeAWrite(table);
        ASSERT_FALSE(HasFatalFailure());

        // Each byte of the frame is its own write; the receiver is killed once part have gone.
        std::size_t written = 0;
        std::optional<WriteTap> tap;
        tap.emplace(*window->BComPort1, [&](std::size_t n) {
            written += n;
            if (written == part)
                sim->kill();
        });
        Boxes boxes([](const SeenBox& box) {
            return box.caption == QString("Внимание!") ? QString("Да") : box.buttons.value(0);
        });
        window->SpeedButton3->click();
        ASSERT_TRUE(boxes.waitFor(2, Deadline));
        tap.reset();

        EXPECT_EQ(written, part);
        EXPECT_EQ(boxes.seen()[0].caption, QString("Внимание!"));
        expectErrorBox(boxes.seen()[1], WriteFailedText);
        // Past the line's own check for a lost device (once a second on Windows), which would
        // find the loss a second time had the write not closed the port.
        expectNoMoreBoxes(boxes, 2, 1500);
        expectNothingStored();
    }
    expectUsableOnANewReceiver(table);
}

// 200 KB of stray bytes, every byte value among them, all gathered before the read: the read
// empties the accumulator and the reply comes through.
TEST_F(Faults, AFloodOfStrayBytesBeforeAReadDoesNotStopIt)
{
    constexpr std::size_t FloodSize = 200 * 1024;
    constexpr std::size_t Piece = 4096;
    const Table table = sampleTable();
    writeStateFile(state, table);
    startSim({"--no-pace", "--state", SimProcess::simulatorPath(state)});
    openPort();
    std::string flood;
    for (std::size_t i = 0; i < FloodSize; ++i)
        flood += char(0xAA + 7 * i); // starts with no frame's first byte
    // One piece at a time: the receiver gives up on a line that takes nothing for a second.
    for (std::size_t at = 0; at < FloodSize; at += Piece) {
        sim->command("raw " + hexText(flood.substr(at, Piece)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return RxBuffer.size() == at + Piece; }, Deadline))
            << at << " " << RxBuffer.size();
    }
    EXPECT_TRUE(RxBuffer == flood); // nothing lost, added or translated on the way
    EXPECT_FALSE(sim->errorOutput().contains("unheard"));

    Boxes boxes;
    EXPECT_TRUE(readInto(table));
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_TRUE(window->BComPort1->Connected());
}

// The device goes away while the person looks at the confirmation: the loss is reported at once
// over it; then Да fails at the first byte, and Нет ends the command quietly.
TEST_F(Faults, AReceiverLostDuringTheConfirmationStoresNothing)
{
    const Table table = sampleTable();
    const std::pair<QString, std::vector<QString>> cases[] = {
        {"Да", {"Внимание!", LostText, WriteFailedText}},
        {"Нет", {"Внимание!", LostText}},
    };
    for (const auto& [answer, texts] : cases) {
        SCOPED_TRACE(answer.toStdString());
        startEditedBeforeAWrite(table);
        ASSERT_FALSE(HasFatalFailure());
        Boxes boxes([&, answer = answer](const SeenBox& box) {
            if (box.caption != QString("Внимание!"))
                return box.buttons.value(0);
            sim->kill();
            // The port closed and its loss told over this box (a report queued after the close,
            // which under Wine can still be waiting when the port is already closed).
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !window->BComPort1->Connected() && boxes.seen().size() >= 2; },
                Deadline));
            return answer;
        });
        window->SpeedButton3->click();
        ASSERT_TRUE(boxes.waitFor(texts.size(), Deadline));
        expectNoMoreBoxes(boxes, texts.size());

        ASSERT_EQ(boxes.seen().size(), texts.size());
        EXPECT_EQ(boxes.seen()[0].caption, texts[0]);
        for (std::size_t i = 1; i < texts.size(); ++i)
            expectErrorBox(boxes.seen()[i], texts[i]);
        expectNothingStored();
    }
    expectUsableOnANewReceiver(table);
}
