#include "DesktopPlacement.h"

#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

void DesktopPlacement::showing()
{
    if (!m_placed) {
        m_placed = true;
        placeOnDesktop(); // by the frame where it is known already (Windows), else by the client
    }
}

// A window manager on X11 tells the frame only once the window is mapped, and may tell it in
// steps (its size first, where the client sits in it later): while the window is where it was
// put, a frame other than the one it was centred with centres it again.
void DesktopPlacement::seen(QEvent::Type type)
{
    if (m_placed && m_placings < 4 &&
        (type == QEvent::Paint || type == QEvent::Move || type == QEvent::Resize) &&
        m_window.geometry().topLeft() == m_placedAt && systemFrame() != m_placedWith)
        placeOnDesktop();
}

// The frame centred on the whole virtual desktop, from the screen origin. The client area is
// placed from the window system's own frame margins: the widget's copy of them may be older.
void DesktopPlacement::placeOnDesktop()
{
    const QRect desktop = m_window.screen()->virtualGeometry();
    const QMargins frame = systemFrame();
    const QSize size = m_window.size();
    const QSize outer = size.grownBy(frame);
    const QPoint corner(std::max(0, (desktop.width() - outer.width()) / 2),
                        std::max(0, (desktop.height() - outer.height()) / 2));
    m_window.setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size));
    m_placedAt = m_window.geometry().topLeft();
    m_placedWith = frame;
    ++m_placings;
}

QMargins DesktopPlacement::systemFrame() const
{
    const QWindow* handle = m_window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}
