/*
 * Keeps up to three marks per row control in m_marks: the comparison's difference, a selector that
 * selects nothing, and a refused code. It draws them through an event filter after the control's
 * own painting. Signals from the code fields and selectors keep the unselected and bad-code marks
 * current and drop the difference mark on any change, while show lays difference marks down from a
 * comparison. shows is the one place that joins a control's texts into its tooltip and accessible
 * description, saving the control's own description at its first mark and giving it back when the
 * last goes.
 */
#include "RowMarks.h"

#include "ComboBox.h"
#include "HexText.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPolygon>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <vector>

namespace {

// Red that stands out from the field's background: dark on a light one, light on a dark one,
// each at a contrast of at least 4.5 to 1.
QColor markColour(const QPalette& palette)
{
    // The split at lightness 0.5 picks the colour against the field's background, not against its
    // text.
    return palette.color(QPalette::Base).lightnessF() >= 0.5 ? QColor(190, 0, 0)
                                                             : QColor(255, 120, 110);
}

// Blue for a selector that selects nothing, unlike the comparison's red, at the same contrast.
QColor unselectedColour(const QPalette& palette)
{
    return palette.color(QPalette::Base).lightnessF() >= 0.5 ? QColor(0, 70, 200)
                                                             : QColor(120, 180, 255);
}

// A two-pixel outline round the control and a filled notch in its top right corner, where
// neither a code's text nor a selector's arrow is drawn.
void drawDifferenceMark(QPainter& painter, const QWidget* control)
{
    const QColor colour = markColour(control->palette());
    // The two-pixel pen is centred on the rectangle, so insetting it by one pixel keeps the whole
    // stroke inside the widget instead of half of it clipped.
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

// A dashed two-pixel line under the text, inside the outline, and a filled notch in the bottom
// left corner: the opposite corner and another stroke, so both marks read on one control.
void drawUnselectedMark(QPainter& painter, const QWidget* control)
{
    const QColor colour = unselectedColour(control->palette());
    const int bottom = control->height();
    QPen dashes(colour, 2, Qt::DashLine);
    // Dash lengths are in pen widths: with a width of 2 this gives 4-pixel dashes and 3-pixel
    // gaps.
    dashes.setDashPattern({2, 1.5});
    painter.setPen(dashes);
    // At height − 4.5 the pen covers height − 5.5 to height − 3.5, clear of the outline's bottom
    // stroke at height − 2 to height.
    painter.drawLine(QPointF(4, bottom - 4.5), QPointF(control->width() - 4, bottom - 4.5));
    constexpr int Notch = 8;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(
        QPolygon({QPoint(0, bottom - Notch), QPoint(0, bottom), QPoint(Notch, bottom)}));
}

// A red zigzag along the whole bottom of a code field: a code the write would refuse. Another
// stroke than the comparison's outline, so both read on one field.
void drawBadCodeMark(QPainter& painter, const QWidget* control)
{
    const QColor colour = markColour(control->palette());
    constexpr int Step = 3;
    const int bottom = control->height() - 3;
    QPolygon zigzag;
    // Points every 3 pixels alternate between bottom and two pixels above it: for a width of 12, x
    // = 3, 6, 9 give bottom, bottom − 2, bottom.
    for (int x = 3, n = 0; x <= control->width() - 3; x += Step, ++n)
        zigzag << QPoint(x, n % 2 ? bottom - 2 : bottom);
    painter.setPen(QPen(colour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(zigzag);
}

// Why the write refuses code, or nothing when it sends it.
QString codeRefusal(const QString& code)
{
    // As UTF-32, size() counts characters, so the count in the message is what the person typed,
    // not UTF-16 units.
    const rc::CodeText text = code.toStdU32String();
    if (rc::isSendableCode(text))
        return QString();
    // Checked from the broadest fault down: the last message is only reached when there are 8
    // characters and the hex rule fails.
    if (text.empty())
        return RowMarks::tr("Ошибочный код: поле пусто, а нужно 8 знаков, последние четыре — "
                            "шестнадцатеричные цифры");
    if (text.size() != 8)
        return RowMarks::tr("Ошибочный код: знаков %1, а нужно 8, последние четыре — "
                            "шестнадцатеричные цифры")
            .arg(text.size());
    return RowMarks::tr("Ошибочный код: последние четыре знака должны быть шестнадцатеричными "
                        "цифрами (0–9, A–F)");
}

// A received byte that names no item: the one a selector that selects nothing writes, or
// another.
QString byteOutsideList(std::uint8_t byte, std::uint8_t written)
{
    // written is the byte a selector with nothing selected writes, so that byte is named as "not
    // selected" rather than as just outside the list.
    if (byte == written)
        return RowMarks::tr("не выбрано (%1)", "a received byte written when nothing is selected")
            .arg(QString::fromStdString(rc::byteText(byte)));
    return RowMarks::tr("%1 (вне списка)", "a received byte that names no item").arg(byte);
}

} // namespace

RowMarks::RowMarks(const FormRows::Controls& rows, QObject* parent) : QObject(parent), m_rows(rows)
{
    for (const RowControls& row : m_rows) {
        // Any edit drops the comparison mark, telling differenceGone, and rechecks the code as not
        // yet left, so a refused code typed in is not marked while the field has focus.
        connect(row.code, &QLineEdit::textChanged, this, [this, code = row.code] {
            clear(code);
            followCode(code, false);
        });
        // The filter on a code field catches both its FocusOut and its Paint.
        row.code->installEventFilter(this); // its leaving, and its painting
        for (ComboBox* box : {row.action, row.time}) {
            box->installEventFilter(this);
            // The line edit covers most of the selector, so its paint events are filtered too, to
            // draw the selector's marks over it.
            box->lineEdit()->installEventFilter(this);
            connect(box, &QComboBox::currentIndexChanged, this, [this, box] { clear(box); });
            connect(box, &QComboBox::editTextChanged, this, [this, box] { clear(box); });
            connect(box, &ComboBox::noSelectionShownChanged, this,
                    [this, box] { followSelection(box); });
            // Marks a selector that already shows no item when the rows are built.
            followSelection(box);
        }
    }
}

void RowMarks::show(const rc::Comparison& comparison)
{
    // clearAll clears without telling, so no differenceGone is emitted for marks a new comparison
    // replaces.
    clearAll();
    for (const rc::OutputComparison& output : comparison) {
        // Output numbers start at 1; at() throws for an output beyond the rows.
        const RowControls& row = m_rows.at(static_cast<std::size_t>(output.output - 1));
        if (output.codeDiffers)
            mark(row.code, output, rc::RowField::Code);
        if (output.actionDiffers)
            mark(row.action, output, rc::RowField::Action);
        if (output.timeDiffers)
            mark(row.time, output, rc::RowField::Time);
    }
}

void RowMarks::clearAll()
{
    std::vector<QWidget*> marked;
    for (const auto& [control, marks] : m_marks)
        if (!marks.difference.isEmpty())
            marked.push_back(control);
    // Cleared after collecting, because clear can erase the entry from m_marks and would
    // invalidate the loop over it.
    for (QWidget* control : marked)
        clear(control, false);
}

bool RowMarks::isMarked(const QWidget* control) const
{
    const auto found = m_marks.find(control);
    return found != m_marks.end() && !found->second.difference.isEmpty();
}

bool RowMarks::isMarkedUnselected(const QWidget* control) const
{
    const auto found = m_marks.find(control);
    return found != m_marks.end() && !found->second.unselected.isEmpty();
}

bool RowMarks::isMarkedBadCode(const QWidget* control) const
{
    const auto found = m_marks.find(control);
    return found != m_marks.end() && !found->second.badCode.isEmpty();
}

std::optional<RowMarks::Held> RowMarks::heldAt(const QWidget* control) const
{
    const auto found = m_marks.find(control);
    return found != m_marks.end() ? found->second.held : std::nullopt;
}

QString RowMarks::heldValue(const rc::OutputComparison& output, rc::RowField field) const
{
    const rc::StoredOutput& held = output.stored;
    switch (field) {
    // Code breaks out of the switch to the return below, which joins the code's two stored halves.
    case rc::RowField::Code:
        break;
    case rc::RowField::Action:
        // The stored action byte is the item's index, so an in-list byte shows that row's item
        // text.
        return rc::actionInList(held.action)
                   ? m_rows.at(static_cast<std::size_t>(output.output - 1))
                         .action->itemText(held.action)
                   : byteOutsideList(held.action, rc::actionByte(rc::NoSelection));
    case rc::RowField::Time:
        return rc::timeInList(held.time)
                   ? QString::number(held.time)
                   : byteOutsideList(held.time, rc::timeByte(rc::NoSelection));
    }
    return QString::fromStdU32String(rc::storedCode(held.codeHigh, held.codeLow));
}

void RowMarks::mark(QWidget* control, const rc::OutputComparison& output, rc::RowField field)
{
    // Starts from the control's existing marks so its unselected and bad-code texts survive.
    Marks marks = m_marks.count(control) ? m_marks[control] : Marks{};
    const QString value = heldValue(output, field);
    marks.difference = field == rc::RowField::Code && output.codeRefused
                           ? tr("В приёмнике: %1; код в окне записать нельзя").arg(value)
                           : tr("В приёмнике: %1").arg(value);
    // The F7 hint is added only where receiverValueShown allows taking the value.
    if (rc::receiverValueShown(output, field))
        marks.difference += QLatin1Char('\n') + tr("F7 — взять из приёмника");
    marks.held = Held{output, field, value};
    shows(control, marks);
}

void RowMarks::clear(QWidget* control, bool told)
{
    const auto found = m_marks.find(control);
    // Without a comparison mark there is nothing to clear or tell; the other marks stay.
    if (found == m_marks.end() || found->second.difference.isEmpty())
        return;
    Marks marks = found->second;
    const std::optional<Held> held = marks.held;
    marks.difference.clear();
    marks.held.reset();
    shows(control, marks);
    if (told && held)
        emit differenceGone(held->output.output, held->field);
}

void RowMarks::followCode(QLineEdit* code, bool left)
{
    const auto found = m_marks.find(code);
    Marks marks = found != m_marks.end() ? found->second : Marks{};
    const QString why = codeRefusal(code->text());
    // Typing towards a code is not yet a fault: the mark comes when the field is left.
    if (!why.isEmpty() && !left && code->hasFocus() && marks.badCode.isEmpty())
        return;
    // The same reason again needs no new tooltip or repaint.
    if (marks.badCode == why)
        return;
    marks.badCode = why;
    shows(code, marks);
}

void RowMarks::followSelection(ComboBox* box)
{
    const auto found = m_marks.find(box);
    Marks marks = found != m_marks.end() ? found->second : Marks{};
    marks.unselected.clear();
    if (box->showsNoSelection()) {
        // The selector is an action selector if any row names it as such; otherwise it is a time
        // selector.
        const bool action =
            std::any_of(m_rows.begin(), m_rows.end(),
                        [box](const RowControls& row) { return row.action == box; });
        marks.unselected = action ? tr("Не выбрано: будет записано как FF — выход не действует")
                                  : tr("Не выбрано: будет записано как 00 — время вне списка 1–16");
    }
    shows(box, marks);
}

void RowMarks::shows(QWidget* control, Marks marks)
{
    const auto found = m_marks.find(control);
    const bool wasMarked = found != m_marks.end();
    // Only a control's first mark records its own description; later calls keep the one saved.
    if (!wasMarked)
        marks.description = control->accessibleDescription();
    QStringList says;
    for (const QString& text : {marks.difference, marks.unselected, marks.badCode})
        if (!text.isEmpty())
            says << text;
    if (says.isEmpty()) {
        // A control with no marks before and none now is left untouched.
        if (!wasMarked)
            return;
        control->setToolTip(QString());
        control->setAccessibleDescription(found->second.description);
        m_marks.erase(found);
    } else {
        control->setToolTip(says.join(QLatin1Char('\n')));
        control->setAccessibleDescription(says.join(QLatin1Char('\n')));
        m_marks[control] = marks;
    }
    control->update();
    // A selector's marks are drawn over its line edit too, so that must repaint as well.
    if (auto* box = qobject_cast<QComboBox*>(control))
        box->lineEdit()->update();
}

bool RowMarks::eventFilter(QObject* watched, QEvent* event)
{
    // Every watched object is a widget, installed as such in the constructor.
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusOut) {
        for (const RowControls& row : m_rows)
            if (row.code == watched)
                followCode(row.code, true);
        return QObject::eventFilter(watched, event);
    }
    // The paint event resent below comes back here with m_painting set and passes through to the
    // widget.
    if (event->type() != QEvent::Paint || watched == m_painting)
        return QObject::eventFilter(watched, event);
    // A selector's line edit covers most of it: the selector's marks go over the line edit too.
    QWidget* control = widget;
    // A selector's line edit has no entry of its own; its marks are the parent selector's.
    if (!m_marks.count(control) && qobject_cast<ComboBox*>(widget->parentWidget()))
        control = widget->parentWidget();
    const auto found = m_marks.find(control);
    if (found == m_marks.end())
        return QObject::eventFilter(watched, event);
    // The widget paints itself first; the marks go over it.
    m_painting = watched;
    // The widget paints itself first, so the marks end up on top of its drawing.
    QCoreApplication::sendEvent(watched, event);
    m_painting = nullptr;
    QPainter painter(widget);
    const QPoint origin = widget->mapTo(control, QPoint(0, 0));
    // Shifts the painter by the widget's offset in the control, so marks drawn in the control's
    // coordinates land in the right place on a line edit.
    painter.setTransform(QTransform::fromTranslate(-origin.x(), -origin.y()));
    if (!found->second.difference.isEmpty())
        drawDifferenceMark(painter, control);
    if (!found->second.unselected.isEmpty())
        drawUnselectedMark(painter, control);
    if (!found->second.badCode.isEmpty())
        drawBadCodeMark(painter, control);
    // The event has already been delivered once, so it is consumed here.
    return true;
}
