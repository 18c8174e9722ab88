#include "Boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <algorithm>

Boxes::Boxes(Answer answer, QWidget* mainWindow)
    : m_answer(std::move(answer)), m_mainWindow(mainWindow)
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start(20);
}

Boxes::~Boxes()
{
    m_timer.stop();
}

bool Boxes::waitFor(std::size_t count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_answered >= count; }, timeoutMs);
}

void Boxes::poll()
{
    // The newest box not yet seen: boxes can stack, a failure reported over a confirmation.
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* candidate = qobject_cast<QMessageBox*>(w);
        if (candidate && candidate->isVisible() &&
            std::find(m_known.begin(), m_known.end(), candidate) == m_known.end())
            box = candidate;
    }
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
    seen.windowUsable =
        m_mainWindow && !QApplication::activeModalWidget() && m_mainWindow->isEnabled();
    m_seen.push_back(seen);

    // Answered from an event of its own, so that this polling timer keeps running while the
    // callback waits: boxes can stack, and a box that opens meanwhile is answered too.
    QTimer::singleShot(0, &m_context,
                       [this, box = QPointer<QMessageBox>(box), seen] { answer(box, seen); });
}

void Boxes::answer(QPointer<QMessageBox> box, const SeenBox& seen)
{
    const QString choice = m_answer ? m_answer(seen) : seen.buttons.value(0);
    if (!box) // gone while the callback ran
        return;
    if (choice == QLatin1String("Escape")) {
        QTest::keyClick(box, Qt::Key_Escape);
    } else if (choice == QLatin1String("Return")) {
        QTest::keyClick(box, Qt::Key_Return);
    } else if (choice == QLatin1String("Close")) {
        box->close();
    } else {
        for (QAbstractButton* b : box->buttons())
            if (b->text() == choice) {
                b->click();
                break;
            }
    }
    ++m_answered;
}
