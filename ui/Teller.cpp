#include "Teller.h"

#include "ErrorGuard.h"
#include "MessageBox.h"
#include "StatusText.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>

Teller::Teller(QStatusBar* bar, QWidget* window)
    : m_bar(bar), m_text(new QLabel(bar)), m_window(window)
{
    // The message is a label of its own, not the bar's passing message, so that a screen
    // reader sees it as an object and hears each change.
    m_text->setObjectName(QStringLiteral("StatusText"));
    m_text->setAccessibleDescription(tr("Строка состояния"));
    m_text->setTextFormat(Qt::PlainText);
    m_bar->addWidget(m_text, 1);
}

void Teller::note(const QString& status)
{
    // Room left of the size grip, less the bar's and the label's margins. A text too long loses
    // its closing remark in parentheses first (the box, if any, shows it whole), then its middle.
    const int grip = m_bar->isSizeGripEnabled() ? m_bar->height() : 0;
    const int room = m_bar->width() - grip - 9;
    const QFontMetrics metrics(m_text->font());
    QString shown = status;
    const int remark = shown.lastIndexOf(QStringLiteral(" ("));
    if (metrics.horizontalAdvance(shown) > room && remark > 0 && shown.endsWith(QLatin1Char(')')))
        shown.truncate(remark);
    // The label's accessible name is its text, and the label tells assistive technology of
    // each change as it happens; the same text again is news too (a second read, say).
    shown = metrics.elidedText(shown, Qt::ElideMiddle, room);
    if (shown == m_text->text()) {
        QAccessibleEvent again(m_text, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&again);
    }
    m_text->setText(shown);
}

void Teller::refuse(const QString& text, const QString& caption, const QString& status,
                    unsigned icon)
{
    // The status line first: the box waits for its answer before this returns.
    note(status);
    MessageBoxA(nullptr, text, caption, MB_OK | icon);
}

void Teller::fail(const Failure& failure)
{
    note(StatusText::failure(failure.brief.isEmpty() ? failure.message : failure.brief));
    showErrorBox(m_window, failure.message, failure.details);
}

QString Teller::text() const
{
    return m_text->text();
}
