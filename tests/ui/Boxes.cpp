#include "Boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int Poll = 20;           // ms
constexpr int UnansweredMs = 3000; // how long a box may stay open with no Boxes watching

int watching = 0; // Boxes that exist now

// The message boxes on the screen now.
std::vector<QMessageBox*> shownBoxes()
{
    std::vector<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            boxes.push_back(box);
    return boxes;
}

// A box that opens while no Boxes watches would wait for a person forever and the suite would
// hang until its time-out: the test fails instead, naming the box, and the box is closed.
class UnansweredBoxes : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_timer = std::make_unique<QTimer>();
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { check(); });
        m_timer->start(10 * Poll);
    }
    void TearDown() override { m_timer.reset(); }

private:
    void check()
    {
        if (watching > 0) { // a Boxes answers them
            m_open.clear();
            return;
        }
        std::map<QMessageBox*, QDeadlineTimer> open;
        for (QMessageBox* box : shownBoxes()) {
            const auto seen = m_open.find(box);
            open[box] = seen != m_open.end() ? seen->second : QDeadlineTimer(UnansweredMs);
            if (open[box].hasExpired()) {
                ADD_FAILURE() << "a box no test answers: \"" << box->windowTitle().toStdString()
                              << "\": \"" << box->text().toStdString() << '"';
                box->reject();
            }
        }
        m_open = std::move(open);
    }

    std::unique_ptr<QTimer> m_timer;
    std::map<QMessageBox*, QDeadlineTimer> m_open;
};

[[maybe_unused]] ::testing::Environment* const unansweredBoxes =
    ::testing::AddGlobalTestEnvironment(new UnansweredBoxes);

// Notes whether a key event reaches a widget of one window. A blocked window's system window
// still receives the event, but drops it before any of its widgets sees it.
class KeyProbe : public QObject
{
public:
    explicit KeyProbe(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~KeyProbe() override { qApp->removeEventFilter(this); }
    bool reached() const { return m_reached; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::KeyPress && widget && widget->window() == m_window)
            m_reached = true;
        return false;
    }

private:
    QWidget* m_window;
    bool m_reached = false;
};

} // namespace

bool takesInput(QWidget* window)
{
    if (!window || !window->isVisible() || !window->windowHandle())
        return false;
    const KeyProbe probe(window);
    QTest::keyClick(window->windowHandle(), Qt::Key_Shift);
    return probe.reached();
}

void clickThroughWindow(QWidget* widget)
{
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(window, widget->rect().center()));
}

bool answerBox(QMessageBox* target, const QString& choice)
{
    const QPointer<QMessageBox> box(target);
    if (!box || !box->isVisible())
        return true;
    if (choice == QLatin1String("Escape") || choice == QLatin1String("Return")) {
        QTest::keyClick(box->windowHandle(),
                        choice == QLatin1String("Escape") ? Qt::Key_Escape : Qt::Key_Return);
    } else if (choice == QLatin1String("Close")) {
        // The offscreen platform has no close button to press; the window system refuses a close
        // to a blocked window as it refuses input.
        if (takesInput(box))
            box->close();
    } else {
        for (QAbstractButton* b : box->buttons())
            if (b->text() == choice) {
                clickThroughWindow(b);
                break;
            }
    }
    return !box || !box->isVisible();
}

QString toolTipShown(const QString& toolTip)
{
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

QMessageBox* openBox(const QString& caption)
{
    for (QMessageBox* box : shownBoxes())
        if (box->windowTitle() == caption)
            return box;
    return nullptr;
}

Boxes::Boxes(Answer answer, QWidget* mainWindow)
    : m_answer(std::move(answer)), m_mainWindow(mainWindow)
{
    ++watching;
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start(Poll);
}

Boxes::~Boxes()
{
    m_timer.stop();
    --watching;
}

bool Boxes::waitFor(std::size_t count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_answered >= count; }, timeoutMs);
}

void Boxes::poll()
{
    // The newest box not yet seen: boxes can stack, a failure reported over a confirmation.
    QMessageBox* box = nullptr;
    for (QMessageBox* candidate : shownBoxes())
        if (candidate->windowHandle() &&
            std::find(m_known.begin(), m_known.end(), candidate) == m_known.end())
            box = candidate;
    if (!box)
        return;
    m_known.emplace_back(box);

    SeenBox seen;
    seen.caption = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    for (QAbstractButton* b : box->buttons())
        seen.buttons << b->text();
    if (box->defaultButton())
        seen.defaultButton = box->defaultButton()->text();
    seen.modality = box->windowModality();
    seen.owned = box->parentWidget() != nullptr;
    seen.windowUsable = takesInput(m_mainWindow);
    if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        seen.richText = label->textFormat() == Qt::RichText ||
                        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    m_seen.push_back(seen);

    // Answered from an event of its own, so that this polling timer keeps running while the
    // callback waits: boxes can stack, and a box that opens meanwhile is answered too.
    QTimer::singleShot(0, &m_context, [this, box = QPointer<QMessageBox>(box), seen] {
        answer(box, m_answer ? m_answer(seen) : seen.buttons.value(0));
    });
}

void Boxes::answer(QPointer<QMessageBox> box, const QString& choice)
{
    if (answerBox(box, choice)) {
        ++m_answered;
        return;
    }
    QTimer::singleShot(Poll, &m_context, [this, box, choice] { answer(box, choice); });
}
