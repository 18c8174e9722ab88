// Watches for message boxes while a handler runs and answers them, as a person would.
//
//   Boxes boxes;                       // answers every box with its first button
//   window.SpeedButton2->click();      // returns once the box is answered
//   ASSERT_EQ(boxes.seen().size(), 1u);
//
// Each box is recorded once, when it first shows; the answer is chosen by a callback that may
// also act while the box is open (it runs inside the box's event loop). Answers and the test of
// whether a window is usable go through the window system as real key and mouse input, so a
// window that a modal box blocks refuses them as it would refuse a person.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

struct SeenBox
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    Qt::WindowModality modality = Qt::NonModal;
    bool owned = false;        // it has a parent window
    bool windowUsable = false; // the main window took input while the box was open
    bool richText = false;     // the box's text is shown as markup, not as it stands
};

// True when window takes keyboard input through the window system: a window blocked by a modal
// box does not. The probe is a Shift key, which no control acts on.
bool takesInput(QWidget* window);

// A left click in the middle of widget, through its window's system window.
void clickThroughWindow(QWidget* widget);

// Answers box as a person would: a button's text (a mouse click on the button), "Escape" or
// "Return" (that key), or "Close" (the window's close button). A box that a modal box blocks
// refuses each of them. True when the box has closed.
bool answerBox(QMessageBox* box, const QString& choice);

// A tooltip as it shows: the text of its markup, or the text itself when Qt takes it as plain.
QString toolTipShown(const QString& toolTip);

// The visible message box with this caption, or null.
QMessageBox* openBox(const QString& caption);

class Boxes
{
public:
    // How to answer: a button's text, or "Escape", "Return" or "Close".
    using Answer = std::function<QString(const SeenBox& box)>;

    explicit Boxes(Answer answer = {}, QWidget* mainWindow = nullptr);
    ~Boxes();

    const std::vector<SeenBox>& seen() const { return m_seen; }
    // The first box seen, or an empty record.
    SeenBox first() const { return m_seen.empty() ? SeenBox{} : m_seen.front(); }
    // Waits (processing events) until count boxes have been seen and answered.
    bool waitFor(std::size_t count, int timeoutMs = 10000);

private:
    void poll();
    // Gives the answer; while the box refuses it (a newer modal box over it), tries again.
    void answer(QPointer<QMessageBox> box, const QString& choice);

    Answer m_answer;
    QPointer<QWidget> m_mainWindow;
    QObject m_context; // owns the pending answers
    QTimer m_timer;
    std::vector<QPointer<QMessageBox>> m_known;
    std::vector<SeenBox> m_seen;
    std::size_t m_answered = 0;
};
