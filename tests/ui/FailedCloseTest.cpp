// A close that fails part-way, from the toggle and from Exit: one error box, and the window
// shows the port closed, because it is.
#include "Boxes.h"
#include "ComboBox.h"
#include "ReadWatch.h"
#include "TestLine.h"
#include "Unit1.h"

#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

struct FailedCloseCase
{
    const char* what;
    QToolButton* TForm1::*button;
    LineFailure failure;
    const char* message;
};

std::ostream& operator<<(std::ostream& os, const FailedCloseCase& c)
{
    return os << c.what;
}

class FailedClose : public ::testing::TestWithParam<FailedCloseCase>
{};

TEST_P(FailedClose, LeavesOneBoxAndThePortShownClosed)
{
    const FailedCloseCase& c = GetParam();
    TForm1 window([] { return std::optional<QStringList>(QStringList{}); });
    TestLine::Made line = TestLine::make();
    window.BComPort1->setLine(std::move(line.line));
    window.show();

    window.SpeedButton1->click();
    ASSERT_TRUE(window.BComPort1->Connected());
    window.SpeedButton2->click(); // a read waits for its reply
    ASSERT_EQ(line.state->written, std::string("\x31"));

    RxBuffer = "\x31\x12";
    line.state->fail.close = c.failure;
    Boxes boxes({}, &window);
    (window.*c.button)->click();

    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.first().caption, QString("Конфигуратор ДУ"));
    EXPECT_EQ(boxes.first().text, QString::fromUtf8(c.message) + '.');
    EXPECT_FALSE(line.state->open);
    EXPECT_FALSE(window.BComPort1->Connected());
    EXPECT_FALSE(window.SpeedButton1->isChecked());
    EXPECT_TRUE(window.ComboBox25->isEnabled());
    EXPECT_EQ(RxBuffer, std::string("\x31\x12")); // a failure does not empty it
    EXPECT_TRUE(window.isVisible());              // Exit too stays, to show the failure

    // The read watch ended with the port: no late "no answer" replaces the failure.
    const QString said = window.statusText();
    QTest::qWait(static_cast<int>(ReadWatch::ReplyTime.count()) + 300);
    EXPECT_EQ(window.statusText(), said);
    EXPECT_EQ(boxes.seen().size(), 1u);

    // The toggle opens it again at the next press.
    line.state->fail.close = LineFailure::None;
    window.SpeedButton1->click();
    EXPECT_TRUE(window.BComPort1->Connected());
    EXPECT_TRUE(window.SpeedButton1->isChecked());
    EXPECT_FALSE(window.ComboBox25->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FailedClose,
    ::testing::Values(FailedCloseCase{"ToggleModemLines", &TForm1::SpeedButton1,
                                      LineFailure::ModemLines, "Ошибка функции EscapeCommFunction"},
                      FailedCloseCase{"TogglePurge", &TForm1::SpeedButton1, LineFailure::Purge,
                                      "Ошибка функции PurgeComm"},
                      FailedCloseCase{"ExitModemLines", &TForm1::SpeedButton5,
                                      LineFailure::ModemLines, "Ошибка функции EscapeCommFunction"},
                      FailedCloseCase{"ExitPurge", &TForm1::SpeedButton5, LineFailure::Purge,
                                      "Ошибка функции PurgeComm"}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
