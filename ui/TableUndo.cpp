#include "TableUndo.h"

#include "ComboBox.h"
#include "OutputNumber.h"
#include "RowMarks.h"
#include "StatusText.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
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

// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y on every platform, and F7.
TableKey tableKey(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers =
        key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (key->key() == Qt::Key_F7 && modifiers == Qt::NoModifier)
        return TableKey::Take;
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
    if (auto* edit = qobject_cast<QLineEdit*>(watched))
        return edit;
    if (auto* box = qobject_cast<QComboBox*>(watched))
        return box->lineEdit();
    return nullptr;
}

} // namespace

TableUndo::TableUndo(FormRows& rows, RowMarks& marks, std::function<void(const QString&)> note,
                     QObject* parent)
    : QObject(parent), m_rows(rows), m_marks(marks), m_note(std::move(note)),
      m_edits(rc::tableOf(rows))
{
    for (int n = 1; n <= rc::OutputCount; ++n) {
        const RowControls& row = m_rows.row(n);
        connect(row.code, &QLineEdit::editingFinished, this, [this] { commitTyping(); });
        connect(row.action, &QComboBox::currentIndexChanged, this,
                [this, n] { selectorChanged(n, true); });
        connect(row.time, &QComboBox::currentIndexChanged, this,
                [this, n] { selectorChanged(n, false); });
        for (QWidget* control : {static_cast<QWidget*>(row.code), static_cast<QWidget*>(row.action),
                                 static_cast<QWidget*>(row.time)})
            watch(control);
    }
}

void TableUndo::watch(QWidget* control)
{
    control->installEventFilter(this);
    for (QWidget* child : control->findChildren<QWidget*>())
        child->installEventFilter(this);
}

void TableUndo::commitTyping()
{
    commitTyping(rc::tableOf(m_rows));
}

void TableUndo::commitTyping(const rc::Table& rows)
{
    for (int n = 1; n <= rc::OutputCount; ++n) {
        const auto index = static_cast<std::size_t>(n - 1);
        const rc::Table& current = m_edits.history().current();
        if (rows[index].code == current[index].code)
            continue;
        rc::Table typed = current;
        typed[index].code = rows[index].code;
        m_edits.changed(typed, tr("правка кода выхода %1").arg(outputNumber(n)));
        // The field's own undo would now undo what the table's undo takes back.
        QLineEdit* field = m_rows.row(n).code;
        if (field->isUndoAvailable() || field->isRedoAvailable()) {
            const int cursor = field->cursorPosition();
            const QSignalBlocker quiet(field);
            field->setText(field->text());
            field->setCursorPosition(cursor);
        }
    }
}

void TableUndo::selectorChanged(int output, bool action)
{
    if (m_applying)
        return;
    const rc::Table rows = rc::tableOf(m_rows);
    commitTyping(rows);
    m_edits.changed(rows, action ? tr("выбор действия выхода %1").arg(outputNumber(output))
                                 : tr("выбор времени выхода %1").arg(outputNumber(output)));
}

void TableUndo::changed(const rc::Table& before, const QString& what)
{
    commitTyping(before);
    m_edits.changed(rc::tableOf(m_rows), what);
}

bool TableUndo::unkept() const
{
    return !m_edits.kept(rc::tableOf(m_rows));
}

bool TableUndo::undo()
{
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
    if (!step)
        return;
    {
        const Applying applying(*this);
        rc::fillRows(m_rows, step->table);
    }
    m_note(said(step->what));
}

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
    item->setEnabled(rc::receiverValueShown(held->output, held->field));
    connect(item, &QAction::triggered, this, [this, control] { takeFromReceiver(control); });
    return item;
}

bool TableUndo::takeFromReceiver(QWidget* control)
{
    const auto held = m_marks.heldAt(control);
    if (!held || !rc::receiverValueShown(held->output, held->field))
        return false;
    const rc::Table before = rc::tableOf(m_rows);
    {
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

bool TableUndo::fieldKeys(QObject* watched, bool undo)
{
    // A field with typing of its own to take back or do again handles the key first.
    QLineEdit* edit = lineEditOf(watched);
    if (!edit || edit->isReadOnly() || !(undo ? edit->isUndoAvailable() : edit->isRedoAvailable()))
        return false;
    undo ? edit->undo() : edit->redo();
    return true;
}

bool TableUndo::eventFilter(QObject* watched, QEvent* event)
{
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
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        QWidget* control = rowControl(watched);
        QLineEdit* edit = lineEditOf(watched);
        if (!control || !edit || !m_marks.heldAt(control))
            return QObject::eventFilter(watched, event);
        // The field's own menu, and the receiver's value beneath it.
        QMenu* menu = edit->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addSeparator();
        takeItem(control, menu);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}
