// The one way the window tells the person something. Every word goes to the status line; an
// expected refusal then opens a box with no owner, a failure the standard error box.
#pragma once

#include <QCoreApplication>
#include <QString>

class QLabel;
class QStatusBar;
class QWidget;
struct Failure;

class Teller
{
    Q_DECLARE_TR_FUNCTIONS(Teller)

public:
    // The status line's text goes into bar; the error box belongs to window.
    Teller(QStatusBar* bar, QWidget* window);

    // What the tool did or met, in the status line alone (a StatusText).
    void note(const QString& status);
    // A command refused for a reason the person can mend: status in the status line, then text
    // under caption in a box with no owner (icon MB_ICONINFORMATION or MB_ICONERROR), which
    // leaves the window usable while it is open. Returns once the box is answered.
    void refuse(const QString& text, const QString& caption, const QString& status, unsigned icon);
    // A failure: its short form, or its message, in the status line, then the standard error
    // box. Returns once the box is answered.
    void fail(const Failure& failure);

    // What the status line says now.
    QString text() const;

private:
    QStatusBar* m_bar;
    QLabel* m_text; // owned by the bar
    QWidget* m_window;
};
