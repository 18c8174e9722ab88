// A device that opens but refuses the line settings, as a driver refuses a speed it lacks: Qt
// applies the settings inside its open, and the port still names the refused step.
#include "BCPort.h"
#include "FailureOf.h"
#include "Pty.h"

#include <gtest/gtest.h>

#include <atomic>

#include <cerrno>
#include <dlfcn.h>
#include <termios.h>

namespace {

std::atomic<bool> refuseSettings{false};

} // namespace

// Stands in front of the C library's tcsetattr for the whole process, Qt's calls included.
extern "C" int tcsetattr(int fd, int action, const termios* tio)
{
    if (refuseSettings) {
        errno = EINVAL;
        return -1;
    }
    using Real = int (*)(int, int, const termios*);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "tcsetattr"));
    return real(fd, action, tio);
}

namespace {

struct RefusalCase
{
    const char* what;
    bool terminal;
    const char* message;
};

class UnnamedOpenRefusal : public ::testing::TestWithParam<RefusalCase>
{
protected:
    void TearDown() override { refuseSettings = false; }
};

TEST_P(UnnamedOpenRefusal, IsTheSettingsOnATerminalAndTheQueuesOtherwise)
{
    Pty pty;
    TBComPort port;
    port.SetPort(GetParam().terminal ? pty.slavePath() : QStringLiteral("/dev/null"));
    refuseSettings = GetParam().terminal;
    EXPECT_EQ(failureOf([&] { port.Open(); }), QString::fromUtf8(GetParam().message));
    EXPECT_FALSE(port.Connected());

    refuseSettings = false;
    if (GetParam().terminal) { // nothing was left held
        port.Open();
        EXPECT_TRUE(port.Connected());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, UnnamedOpenRefusal,
    ::testing::Values(RefusalCase{"TerminalRefusingSettings", true, "Ошибка функции SetCommState"},
                      RefusalCase{"NoTerminal", false, "Ошибка функции SetupComm"}),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace
