// Where the main window first appears: its frame centred on the whole virtual desktop, and
// centred again while the window system is still telling the frame.
#pragma once

#include <QEvent>
#include <QMargins>
#include <QPoint>

class QWidget;

class DesktopPlacement
{
public:
    explicit DesktopPlacement(QWidget& window) : m_window(window) {}

    // The window is about to show: centred the first time.
    void showing();
    // The window met an event of type: a frame told since it was centred centres it again.
    void seen(QEvent::Type type);

private:
    void placeOnDesktop();
    QMargins systemFrame() const; // the frame as the window system tells it now

    QWidget& m_window;
    bool m_placed = false; // centred at first show
    int m_placings = 0;    // times centred, bounded: the frame may be told more than once
    QPoint m_placedAt;     // where the client area was put, until the person moves it
    QMargins m_placedWith; // the frame it was centred with
};
