#include "RowMarks.h"

#include "ComboBox.h"
#include "HexText.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPolygon>

namespace {

// Red that stands out from the field's background: dark on a light one, light on a dark one,
// each at a contrast of at least 4.5 to 1.
QColor markColour(const QPalette& palette)
{
    return palette.color(QPalette::Base).lightnessF() >= 0.5 ? QColor(190, 0, 0)
                                                             : QColor(255, 120, 110);
}

// A two-pixel outline round the control and a filled notch in its top right corner, where
// neither a code's text nor a selector's arrow is drawn.
void drawMark(QWidget* control)
{
    QPainter painter(control);
    const QColor colour = markColour(control->palette());
    const QRectF edge = QRectF(control->rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(edge);
    constexpr int Notch = 8;
    const int right = control->width();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(
        QPolygon({QPoint(right - Notch, 0), QPoint(right, 0), QPoint(right, Notch)}));
}

QString byteOutsideList(std::uint8_t byte)
{
    return RowMarks::tr("%1 (вне списка)", "a received byte that names no item").arg(byte);
}

} // namespace

RowMarks::RowMarks(const FormRows::Controls& rows, QObject* parent) : QObject(parent), m_rows(rows)
{
    for (const RowControls& row : m_rows) {
        connect(row.code, &QLineEdit::textChanged, this, [this, code = row.code] { clear(code); });
        for (ComboBox* box : {row.action, row.time}) {
            connect(box, &QComboBox::currentIndexChanged, this, [this, box] { clear(box); });
            connect(box, &QComboBox::editTextChanged, this, [this, box] { clear(box); });
        }
    }
}

void RowMarks::show(const rc::Comparison& comparison)
{
    clearAll();
    for (const rc::OutputComparison& output : comparison) {
        const RowControls& row = m_rows.at(static_cast<std::size_t>(output.output - 1));
        if (output.codeDiffers)
            mark(row.code, codeText(output));
        if (output.actionDiffers)
            mark(row.action, actionText(output));
        if (output.timeDiffers)
            mark(row.time, timeText(output));
    }
}

void RowMarks::clearAll()
{
    while (!m_descriptions.empty())
        clear(m_descriptions.begin()->first);
}

bool RowMarks::isMarked(const QWidget* control) const
{
    return m_descriptions.count(control) != 0;
}

QString RowMarks::codeText(const rc::OutputComparison& output)
{
    const QString held =
        QString::fromStdU32String(rc::storedCode(output.stored.codeHigh, output.stored.codeLow));
    if (output.codeRefused)
        return tr("В приёмнике: %1; код в окне записать нельзя").arg(held);
    return tr("В приёмнике: %1").arg(held);
}

QString RowMarks::actionText(const rc::OutputComparison& output) const
{
    const std::uint8_t action = output.stored.action;
    const ComboBox* box = m_rows.at(static_cast<std::size_t>(output.output - 1)).action;
    return tr("В приёмнике: %1")
        .arg(rc::actionInList(action) ? box->itemText(action) : byteOutsideList(action));
}

QString RowMarks::timeText(const rc::OutputComparison& output) const
{
    const std::uint8_t time = output.stored.time;
    return tr("В приёмнике: %1")
        .arg(rc::timeInList(time) ? QString::number(time) : byteOutsideList(time));
}

void RowMarks::mark(QWidget* control, const QString& text)
{
    if (!isMarked(control)) {
        m_descriptions[control] = control->accessibleDescription();
        control->installEventFilter(this);
    }
    control->setToolTip(text);
    control->setAccessibleDescription(text);
    control->update();
}

void RowMarks::clear(QWidget* control)
{
    const auto found = m_descriptions.find(control);
    if (found == m_descriptions.end())
        return;
    control->removeEventFilter(this);
    control->setToolTip(QString());
    control->setAccessibleDescription(found->second);
    m_descriptions.erase(found);
    control->update();
}

bool RowMarks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint || watched == m_painting)
        return QObject::eventFilter(watched, event);
    // The control paints itself first; the mark goes over it.
    m_painting = watched;
    QCoreApplication::sendEvent(watched, event);
    m_painting = nullptr;
    drawMark(static_cast<QWidget*>(watched));
    return true;
}
