// The port over a line that fails on request: each failed step's message, a close that fails
// part-way, failures told once, and queued work of an earlier open dropped.
#include "BCPort.h"
#include "FailureOf.h"
#include "TestLine.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class LinePort : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // TestLine::make hands back two things: the line, which is moved into the port and owned
        // by it from here on, and a shared state object that the test keeps so it can still reach
        // that line.
        TestLine::Made made = TestLine::make();
        line = made.state;
        port.setLine(std::move(made.line));
        // Each Open passes this name to the line. FailedClose relies on this when it checks that a
        // later SetPort to COM6 is what the line sees on the next open.
        port.SetPort(QStringLiteral("COM5"));
        // The handler reads exactly the count it is told of, so received collects every byte in
        // the order it arrived. AFailureOfAnEarlierOpenIsNotToldAfterANewOpen uses this to prove a
        // reopened port still reads.
        port.OnRxChar = [this](TBComPort* sender, int count) { received += sender->Read(count); };
    }

    TBComPort port;
    // Shared with the line the port now owns, so writing fail, incoming or open here changes that
    // line, and its open and name fields show what the port did to it.
    std::shared_ptr<TestLineState> line;
    std::string received;
};

// One parameter row. what becomes the instance name, failure is the step the line is made to fail,
// and message is the exact UTF-8 text the thrown failure must carry.
struct StepCase
{
    const char* what;
    LineFailure failure;
    const char* message;
};

class FailedOpen : public LinePort, public ::testing::WithParamInterface<StepCase>
{};

// An open that fails at any step throws that step's own text. The port is left not connected, and
// closed is never emitted.
TEST_P(FailedOpen, SaysWhichStepAndLeavesThePortClosed)
{
    QSignalSpy closings(&port, &TBComPort::closed);
    line->fail.open = GetParam().failure;
    EXPECT_EQ(failureOf([&] { port.Open(); }), QString::fromUtf8(GetParam().message));
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(closings.count(), 0);       // it never was open
    port.SetPort(QStringLiteral("COM6")); // the name may change: nothing is held
}

// The last lambda names each instance by what, so a failing row reports as Busy or Timeouts rather
// than as an index.
INSTANTIATE_TEST_SUITE_P(
    Steps, FailedOpen,
    ::testing::Values(
        StepCase{"NotFound", LineFailure::NotFound, "Попытка открыть несуществующий COM-порт"},
        StepCase{"Busy", LineFailure::Busy, "Порт занят другой программой"},
        StepCase{"NoRights", LineFailure::NoRights,
                 "Нет прав доступа к порту (пользователь должен входить в группу dialout)"},
        StepCase{"QueuesOrOtherRefusal", LineFailure::QueuesOrOtherRefusal,
                 "Ошибка функции SetupComm"},
        StepCase{"Settings", LineFailure::Settings, "Ошибка функции SetCommState"},
        StepCase{"Timeouts", LineFailure::Timeouts, "Ошибка функции SetCommTimeouts"}),
    [](const auto& info) { return std::string(info.param.what); });

class FailedClose : public LinePort, public ::testing::WithParamInterface<StepCase>
{};

// A close whose modem-line or purge step fails still throws its text. Even so, the line ends up
// released and closed is emitted exactly once. Afterwards the port reopens under a new name with
// no failure left over.
TEST_P(FailedClose, ReleasesTheDeviceAndTellsItClosedOnce)
{
    port.Open();
    QSignalSpy closings(&port, &TBComPort::closed);
    QSignalSpy failures(&port, &TBComPort::failed);
    line->fail.close = GetParam().failure;

    EXPECT_EQ(failureOf([&] { port.Close(); }), QString::fromUtf8(GetParam().message));
    EXPECT_FALSE(port.Connected());
    EXPECT_FALSE(line->open);
    EXPECT_EQ(closings.count(), 1);
    QTest::qWait(100);              // a queued second report would arrive meanwhile
    EXPECT_EQ(failures.count(), 0); // the thrown failure is the one report

    // The close failure is cleared first so the reopen is judged on its own. An empty failure text
    // from failureOf is what this test takes as a clean open.
    line->fail.close = LineFailure::None;
    port.SetPort(QStringLiteral("COM6"));
    EXPECT_EQ(failureOf([&] { port.Open(); }), QString());
    EXPECT_EQ(line->name, QStringLiteral("COM6"));
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedClose,
                         ::testing::Values(StepCase{"ModemLines", LineFailure::ModemLines,
                                                    "Ошибка функции EscapeCommFunction"},
                                           StepCase{"Purge", LineFailure::Purge,
                                                    "Ошибка функции PurgeComm"}),
                         [](const auto& info) { return std::string(info.param.what); });

// Four ways a running line can fail: the line is lost; the status query fails while data waits;
// the watch reports a status failure; or a read fails. Each must close the port before failed is
// emitted, and then emit failed exactly once with that way's text.
TEST_F(LinePort, AFailureInTheNotificationClosesFirstThenIsToldOnce)
{
    port.Open();
    QSignalSpy failures(&port, &TBComPort::failed);
    bool closedFirst = false;
    // Evaluated at every closed emission. It is true only if no failed report had arrived yet,
    // which is how the test shows the close came first.
    QObject::connect(&port, &TBComPort::closed, [&] { closedFirst = failures.isEmpty(); });

    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Связь с портом потеряна", [&] { line->lose(); }},
        {"Ошибка функции ClearCommError",
         [&] {
             line->fail.waiting = LineFailure::Status;
             line->arrive("1");
         }},
        {"Ошибка функции ClearCommError", [&] { line->failWatch(LineFailure::Status); }},
        {"Ошибка чтения из порта",
         [&] {
             line->fail.read = LineFailure::Read;
             line->arrive("1");
         }},
    };
    // Each round clears the spy, the line's failure settings and pending input, then reopens. This
    // keeps one way's leftovers from affecting the next.
    for (const auto& [message, fail] : ways) {
        SCOPED_TRACE(message);
        failures.clear();
        line->fail = {};
        line->incoming.clear();
        port.Open();
        fail();
        EXPECT_FALSE(port.Connected());
        EXPECT_FALSE(line->open);
        EXPECT_TRUE(closedFirst);
        // The port is checked closed straight after fail() returns, but failed is only waited for
        // here, for up to 5 s.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.isEmpty(); }, 5000));
        line->lose(); // the closed port hears nothing more
        // The 100 ms wait lets any second queued report arrive before the count is required to be
        // exactly 1.
        QTest::qWait(100);
        ASSERT_EQ(failures.count(), 1);
        EXPECT_EQ(failures.first().first().toString(), QString::fromUtf8(message));
    }
}

// The loss queues a failure report, but Open runs again before the event loop delivers it. That
// stale report must be dropped, and the new connection must stay up and read.
TEST_F(LinePort, AFailureOfAnEarlierOpenIsNotToldAfterANewOpen)
{
    port.Open();
    QSignalSpy failures(&port, &TBComPort::failed);
    line->lose();
    port.Open(); // before the event loop has run the queued report
    QTest::qWait(100);
    EXPECT_EQ(failures.count(), 0);
    EXPECT_TRUE(port.Connected());
    // Reaching received through OnRxChar shows the second open's read path works, not just its
    // connected flag.
    line->arrive("AB");
    EXPECT_EQ(received, "AB");
}

} // namespace
