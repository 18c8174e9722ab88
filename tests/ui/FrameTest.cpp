// The window as the window system frames it: centred by its frame, not its client area (on X11
// once the window manager has told the frame, under Windows from the first show).
#include "Unit1.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

TEST(Frame, IsCentredOnTheDesktopOnceTheWindowManagerHasToldIt)
{
    const TPortEnumerator noPorts = [] { return std::optional<QStringList>(QStringList()); };
    TForm1 window(noPorts);
    std::vector<QPoint> moves; // where the window went after its first show
    struct Moves : QObject
    {
        std::vector<QPoint>& seen;
        explicit Moves(std::vector<QPoint>& to) : seen(to) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Move)
                seen.push_back(static_cast<QWidget*>(watched)->pos());
            return false;
        }
    } watch(moves);
    window.show();
    window.installEventFilter(&watch);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
    // A frame around the client area: the window manager is there and has told its size.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, 10000));

    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const auto centred = [&] {
        const QRect frame = window.frameGeometry();
        const QPoint wanted((desktop.width() - frame.width()) / 2,
                            (desktop.height() - frame.height()) / 2);
        return (frame.topLeft() - wanted).manhattanLength() <= 1;
    };
    EXPECT_TRUE(QTest::qWaitFor(centred, 10000));
    QTest::qWait(500); // and it stays there
    EXPECT_TRUE(centred());
    // Placed by its client area at first show, then once by its frame: no more.
    EXPECT_LE(moves.size(), 2u);
    const QRect frame = window.frameGeometry();
    std::printf("desktop %dx%d, frame at %d,%d, %dx%d, after %zu moves\n", desktop.width(),
                desktop.height(), frame.x(), frame.y(), frame.width(), frame.height(),
                moves.size());
}
