// The table's undo in the window: the keys and context menus that undo, redo and take the
// receiver's value, the typing in a field gathered into one step when the field is left, and
// the steps shown back in the fields and selectors.
#include "TableUndo.h"

#include "ComboBox.h"
#include "OutputNumber.h"
#include "RowMarks.h"
#include "ShownText.h"
#include "StatusText.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>

namespace {

enum class TableKey
{
    None,
    Undo,
    Redo,
    Take,
};

// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y on every platform, and F7; also the platform's own undo and
// redo keys (Alt+Backspace on Windows), so that no field takes back typing of its own.
TableKey tableKey(const QKeyEvent* key)
{
    // Only Ctrl, Shift and Alt are compared, so other modifier flags such as the keypad's do not
    // stop a match.
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    // F7 counts only when pressed alone; Shift+F7 or Ctrl+F7 falls through and, unless the
    // platform maps it, ends as None.
    if (key->key() == Qt::Key_F7 && modifiers == Qt::NoModifier)
        return TableKey::Take;
    // The platform's own sequences are tried before the fixed Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y
    // checks, so both kinds reach the table's undo and redo.
    if (key->matches(QKeySequence::Undo))
        return TableKey::Undo;
    if (key->matches(QKeySequence::Redo))
        return TableKey::Redo;
    if (key->key() == Qt::Key_Z && modifiers == Qt::ControlModifier)
        return TableKey::Undo;
    if ((key->key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) ||
        (key->key() == Qt::Key_Y && modifiers == Qt::ControlModifier))
        return TableKey::Redo;
    return TableKey::None;
}

// The line edit that watched is or holds, if any.
QLineEdit* lineEditOf(QObject* watched)
{
    // A combo box gives its line edit, which Qt returns as null when the box is not editable.
    if (auto* edit = qobject_cast<QLineEdit*>(watched))
        return edit;
    if (auto* box = qobject_cast<QComboBox*>(watched))
        return box->lineEdit();
    return nullptr;
}

// The order in which record and show walk each output's fields; record makes one step per
// differing field, so this is also the order of those steps.
constexpr rc::RowField Fields[] = {rc::RowField::Code, rc::RowField::Action, rc::RowField::Time};

// Outputs are numbered from 1 to OutputCount and stored at index n - 1. Besides the table, the
// selectors' current texts are kept per output.
ShownRows shownRows(const FormRows& rows)
{
    ShownRows shown{rc::tableOf(rows), {}, {}};
    for (int n = 1; n <= rc::OutputCount; ++n) {
        const auto index = static_cast<std::size_t>(n - 1);
        shown.actions[index] = rows.row(n).action->currentText();
        shown.times[index] = rows.row(n).time->currentText();
    }
    return shown;
}

// Output's field shows what shown holds there.
void showField(FormRows& rows, const ShownRows& shown, int output, rc::RowField field)
{
    // Output 1 reads index 0.
    const auto index = static_cast<std::size_t>(output - 1);
    const rc::OutputRow& row = shown.table[index];
    switch (field) {
    case rc::RowField::Code:
        rows.setCodeText(output, row.code);
        break;
    case rc::RowField::Action:
        rows.row(output).action->setShown(row.action, shown.actions[index]);
        break;
    case rc::RowField::Time:
        rows.row(output).time->setShown(row.time, shown.times[index]);
        break;
    }
}

// Code breaks out of the switch and reaches the last return.
QString stepName(int output, rc::RowField field)
{
    switch (field) {
    case rc::RowField::Code:
        break;
    case rc::RowField::Action:
        return TableUndo::tr("выбор действия выхода %1").arg(outputNumber(output));
    case rc::RowField::Time:
        return TableUndo::tr("выбор времени выхода %1").arg(outputNumber(output));
    }
    return TableUndo::tr("правка кода выхода %1").arg(outputNumber(output));
}

} // namespace

// m_edits starts from what the rows show now, so that state is the history's first.
TableUndo::TableUndo(FormRows& rows, RowMarks& marks, std::function<void(const QString&)> note,
                     QObject* parent)
    : QObject(parent), m_rows(rows), m_marks(marks), m_note(std::move(note)),
      m_edits(shownRows(rows))
{
    for (int n = 1; n <= rc::OutputCount; ++n) {
        const RowControls& row = m_rows.row(n);
        // Enter or leaving the code field ends its typing and records it.
        connect(row.code, &QLineEdit::editingFinished, this, [this] { record(shown()); });
        for (ComboBox* box : {row.action, row.time}) {
            // Index changes go through selectorChanged, which ignores those made while the box is
            // being typed in.
            connect(box, &QComboBox::currentIndexChanged, this,
                    [this, box] { selectorChanged(box); });
            connect(box, &ComboBox::editingEnded, this, [this] {
                if (!m_applying)
                    record(shown());
            });
        }
        // The children are watched too, so a selector's inner line edit also reaches eventFilter.
        for (QWidget* control : {static_cast<QWidget*>(row.code), static_cast<QWidget*>(row.action),
                                 static_cast<QWidget*>(row.time)})
            watch(control);
    }
}

void TableUndo::watch(QWidget* control)
{
    control->installEventFilter(this);
    // Only the children that exist at this moment get the filter.
    for (QWidget* child : control->findChildren<QWidget*>())
        child->installEventFilter(this);
}

ShownRows TableUndo::shown() const
{
    return shownRows(m_rows);
}

void TableUndo::commitTyping()
{
    // Ending the selectors' typing may already record through editingEnded; the record after it
    // catches the code fields.
    for (int n = 1; n <= rc::OutputCount; ++n)
        for (ComboBox* box : {m_rows.row(n).action, m_rows.row(n).time})
            box->endEditing();
    record(shown());
}

// current is read again for each field because every changed call moves it. Example: if output 3's
// code and time both differ, the code becomes one step, then the time a second step built on the
// first.
void TableUndo::record(const ShownRows& rows)
{
    for (int n = 1; n <= rc::OutputCount; ++n) {
        for (const rc::RowField field : Fields) {
            const ShownRows& current = m_edits.history().current();
            if (rows.sameField(current, n, field))
                continue;
            // The copy takes only this one field from rows, so each step differs from the one
            // before by a single field.
            ShownRows typed = current;
            typed.takeField(rows, n, field);
            m_edits.changed(typed, stepName(n, field));
        }
    }
}

// A choice from the list, the arrow keys or the wheel is a step at once; typing becomes one when
// the field is left.
void TableUndo::selectorChanged(ComboBox* box)
{
    if (!m_applying && !box->isEditing())
        record(shown());
}

// record(before) turns earlier typing into steps of its own first, so the window's change is a
// separate step from it.
bool TableUndo::changed(const ShownRows& before, const QString& what)
{
    record(before);
    const ShownRows after = shown();
    m_edits.changed(after, what);
    // The result compares the rows after with before; m_edits.changed is called either way.
    return after != before;
}

bool TableUndo::unkept() const
{
    // Only the table made from the rows is checked against what the receiver or a file holds.
    return !m_edits.kept(rc::tableOf(m_rows));
}

bool TableUndo::undo()
{
    // Pending typing becomes a step first, so this undo takes it back before any older step.
    commitTyping();
    const auto step = m_edits.undo();
    show(step, &StatusText::undone);
    return step.has_value();
}

bool TableUndo::redo()
{
    commitTyping();
    const auto step = m_edits.redo();
    show(step, &StatusText::redone);
    return step.has_value();
}

void TableUndo::show(const std::optional<TableHistory::Move>& step,
                     QString (*said)(const QString& step))
{
    // With no step to move to, nothing is shown and no note is given.
    if (!step)
        return;
    {
        // Applying lasts only while the fields are set, so these changes record no steps; the note
        // comes after it ends.
        const Applying applying(*this);
        const ShownRows now = shown();
        // Only fields that differ from the step are set, so untouched fields keep their cursor and
        // text.
        for (int n = 1; n <= rc::OutputCount; ++n)
            for (const rc::RowField field : Fields)
                if (!step->rows.sameField(now, n, field))
                    showField(m_rows, step->rows, n, field);
    }
    m_note(said(step->what));
}

// A control matches itself or a direct child, such as a selector's line edit; deeper descendants
// do not match.
QWidget* TableUndo::rowControl(QObject* watched) const
{
    for (int n = 1; n <= rc::OutputCount; ++n) {
        const RowControls& row = m_rows.row(n);
        for (QWidget* control : {static_cast<QWidget*>(row.code), static_cast<QWidget*>(row.action),
                                 static_cast<QWidget*>(row.time)})
            if (watched == control || (watched && watched->parent() == control))
                return control;
    }
    return nullptr;
}

QAction* TableUndo::takeItem(QWidget* control, QMenu* menu)
{
    const auto held = m_marks.heldAt(control);
    if (!held)
        return nullptr;
    QAction* item = menu->addAction(tr("Взять из приёмника: %1").arg(held->value));
    item->setShortcut(Qt::Key_F7);
    // The item still appears when the row cannot take the value, only disabled.
    item->setEnabled(rc::receiverValueShown(held->output, held->field));
    connect(item, &QAction::triggered, this, [this, control] { takeFromReceiver(control); });
    return item;
}

bool TableUndo::takeFromReceiver(QWidget* control)
{
    const auto held = m_marks.heldAt(control);
    if (!held || !rc::receiverValueShown(held->output, held->field))
        return false;
    // before is taken ahead of the change so that changed can commit earlier typing as its own
    // step.
    const ShownRows before = shown();
    {
        // The selectors' index changes during the take are not steps of their own; changed names
        // the one step.
        const Applying applying(*this);
        rc::takeReceiverValue(held->output, held->field, m_rows);
    }
    changed(before, tr("значение из приёмника в выходе %1").arg(outputNumber(held->output.output)));
    return true;
}

QString TableUndo::readStep()
{
    return tr("считывание из приёмника");
}

QString TableUndo::loadStep(const QString& path)
{
    return tr("загрузка таблицы из файла %1").arg(QFileInfo(path).fileName());
}

QString TableUndo::learnedStep(int output)
{
    return tr("код с пульта в выходе %1").arg(outputNumber(output));
}

// Only a writable line edit outside the row controls, with its own undo or redo available, handles
// the key itself; otherwise the table's history does.
bool TableUndo::fieldKeys(QObject* watched, bool undo)
{
    QLineEdit* edit = lineEditOf(watched);
    if (!edit || rowControl(watched) || edit->isReadOnly() ||
        !(undo ? edit->isUndoAvailable() : edit->isRedoAvailable()))
        return false;
    undo ? edit->undo() : edit->redo();
    return true;
}

bool TableUndo::eventFilter(QObject* watched, QEvent* event)
{
    // Accepting ShortcutOverride keeps any shortcut from taking the key; the command runs only on
    // the KeyPress that follows, so it never runs twice.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const TableKey key = tableKey(static_cast<QKeyEvent*>(event));
        if (key == TableKey::None)
            return QObject::eventFilter(watched, event);
        // The keys are the window's, whatever a line edit would make of them.
        event->accept();
        if (event->type() == QEvent::ShortcutOverride)
            return true;
        switch (key) {
        case TableKey::Undo:
            if (!fieldKeys(watched, true))
                undo();
            break;
        case TableKey::Redo:
            if (!fieldKeys(watched, false))
                redo();
            break;
        case TableKey::Take:
            takeFromReceiver(rowControl(watched));
            break;
        case TableKey::None:
            break;
        }
        // The watched widget never sees these keys.
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        QWidget* control = rowControl(watched);
        QLineEdit* edit = lineEditOf(watched);
        // Controls other than the row fields keep their usual menu.
        if (!control || !edit)
            return QObject::eventFilter(watched, event);
        showFieldMenu(control, edit, static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TableUndo::showFieldMenu(QWidget* control, QLineEdit* edit, const QPoint& at)
{
    // Turning to the menu leaves the typing: it is the step the menu's undo names.
    commitTyping();
    // Qt's standard menu for the field, deleted by itself once closed.
    QMenu* menu = edit->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The field's undo and redo are the table's: the field keeps no typing of its own to undo.
    const TableHistory& history = m_edits.history();
    const struct
    {
        const char* name;
        QString step;
        QString (*text)(const QString& step);
        QKeySequence::StandardKey key;
        bool (TableUndo::*move)();
    } moves[] = {
        {"edit-undo", history.undoName(), &TableUndo::undoItem, QKeySequence::Undo,
         &TableUndo::undo},
        {"edit-redo", history.redoName(), &TableUndo::redoItem, QKeySequence::Redo,
         &TableUndo::redo},
    };
    // Null when the menu is empty; inserting before null then appends.
    QAction* before = menu->actions().value(0);
    for (const auto& move : moves) {
        // The standard menu's undo and redo items are found by object name and reused, cut off
        // from the field; if absent, a new item is put at the top.
        QAction* item = menu->findChild<QAction*>(QLatin1String(move.name));
        if (item)
            item->disconnect(edit); // from the field's own undo or redo
        else
            menu->insertAction(before, item = new QAction(menu));
        item->setText(move.text(move.step));
        item->setShortcut(move.key);
        // An empty step name means nothing to undo or redo, so the item is disabled.
        item->setEnabled(!move.step.isEmpty());
        // The table's undo or redo runs through the member pointer, commitTyping included.
        connect(item, &QAction::triggered, this, [this, doIt = move.move] { (this->*doIt)(); });
    }
    if (m_marks.heldAt(control)) {
        // The receiver's value beneath the field's own items.
        menu->addSeparator();
        takeItem(control, menu);
    }
    // popup does not block; the menu lives on until it closes.
    menu->popup(at);
}

namespace {

// A step's name as a menu item shows it: a file's name in it is outside text, and its & no
// mnemonic.
QString menuText(const QString& step)
{
    // Doubling each & makes it show as itself: "A&B" becomes "A&&B", displayed as A&B.
    return shownText(step).replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

QString TableUndo::undoItem(const QString& step)
{
    // With no step name the item reads just "Отменить", as on an empty history.
    return step.isEmpty() ? tr("Отменить") : tr("Отменить: %1").arg(menuText(step));
}

QString TableUndo::redoItem(const QString& step)
{
    return step.isEmpty() ? tr("Повторить") : tr("Повторить: %1").arg(menuText(step));
}
