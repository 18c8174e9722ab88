// A closed console and the session's end on Windows, which Wine cannot send: the console handler
// and the hidden window's procedure called as the system calls them, from a thread of its own,
// while the main thread runs the command's event loop.
#include "Console.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Ending
{
    const char* name;
    std::function<bool()> deliver; // true when the system was answered as it should be
};

const Ending Endings[] = {
    {"console closed", [] { return deliverConsoleEvent(CTRL_CLOSE_EVENT) == TRUE; }},
    {"session ending",
     [] {
         const HWND window = reinterpret_cast<HWND>(sessionWindow());
         if (!window || SendMessageW(window, WM_QUERYENDSESSION, 0, 0) != TRUE)
             return false;
         SendMessageW(window, WM_ENDSESSION, TRUE, 0);
         return true;
     }},
};

// One command ending on the event. A one-press command ends 300 ms after its press; the bench
// loop with a unit that does not finish ends only after a second press, told as interrupted.
// The system must hear back only once the command is over (the Interrupt gone), within 5 s.
void endOn(const Ending& ending, int handled)
{
    SCOPED_TRACE(ending.name);
    SCOPED_TRACE(handled);
    auto interrupt = std::make_unique<Interrupt>(handled);
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> presses;
    QObject::connect(interrupt.get(), &Interrupt::interrupted,
                     [&] { presses.push_back(clock.elapsed()); });
    std::atomic<qint64> answered{-1};
    std::atomic<bool> answeredWell{false};
    std::thread system([&] {
        answeredWell = ending.deliver();
        answered = clock.elapsed();
    });
    const auto over = [&] {
        if (handled == 1)
            return !presses.empty() && clock.elapsed() >= presses.front() + 300;
        return presses.size() >= 2;
    };
    while (!over() && clock.elapsed() < 8000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const qint64 gone = clock.elapsed();
    EXPECT_EQ(answered.load(), -1) << "the system heard back before the command was over";
    interrupt.reset();
    system.join();
    EXPECT_TRUE(answeredWell);
    EXPECT_GE(answered.load(), gone);
    EXPECT_LT(answered.load(), 5000);
    if (handled == 1) {
        EXPECT_EQ(presses.size(), 1u);
        EXPECT_LT(answered.load(), 2500);
    } else {
        ASSERT_EQ(presses.size(), 2u);
        EXPECT_LT(presses[0], 1000);
        EXPECT_GE(presses[1], 3000);
        EXPECT_LT(presses[1], 4500);
    }
}

TEST(CliSessionEnd, TheSystemWaitsUntilTheCommandIsOver)
{
    for (const Ending& ending : Endings)
        endOn(ending, 1);
}

TEST(CliSessionEnd, AUnitThatCannotFinishIsEndedByASecondPressInTime)
{
    for (const Ending& ending : Endings)
        endOn(ending, 2);
}

} // namespace
