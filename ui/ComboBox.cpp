#include "ComboBox.h"

#include "OutputRow.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// A key that puts a character in: completion follows it, but never an erasing or moving key.
bool typesCharacter(const QKeyEvent* event)
{
    const QString text = event->text();
    return !text.isEmpty() && text.front().isPrint() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // completion is our own, so that it gives the item's own spelling
    // Keys reach the field either through this selector or, sent to it directly, the field.
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ComboBox::handleTextEdited);
    connect(lineEdit(), &QLineEdit::returnPressed, this, &ComboBox::endEditing);
    connect(this, &QComboBox::currentIndexChanged, this, &ComboBox::noSelectionShownChanged);
}

void ComboBox::setText(const QString& text)
{
    // Blanks at either end, as a paste leaves them, cannot be seen in the field: they are no
    // part of the match, and the field then shows the item itself.
    const int index = findText(text.trimmed(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        setCurrentIndex(index);
        if (currentText() != itemText(index))
            setEditText(itemText(index)); // the item was already selected: only blanks went in
        return;
    }
    // Leaving the selection clears the edit field in Qt, so the text goes back in afterwards.
    {
        const QSignalBlocker blocker(this);
        setCurrentIndex(-1);
    }
    setEditText(text);
    emit noSelectionShownChanged();
}

void ComboBox::setItemIndex(int index)
{
    const int item = rc::selectorIndex(index, count());
    setCurrentIndex(item);
    if (item == rc::NoSelection)
        setEditText(QString()); // no item selected: the field shows nothing
}

void ComboBox::setItemsKeepingText(const QStringList& items)
{
    const QString text = currentText();
    const int cursor = lineEdit()->cursorPosition();
    {
        const QSignalBlocker blocker(this);
        clear();
        addItems(items);
    }
    setText(text);
    lineEdit()->setCursorPosition(cursor);
}

void ComboBox::setShown(int index, const QString& text)
{
    setItemIndex(index);
    if (currentText() != text)
        setEditText(text);
    emit noSelectionShownChanged();
}

bool ComboBox::showsNoSelection() const
{
    return currentIndex() == rc::NoSelection && !m_editing;
}

void ComboBox::showPopup()
{
    if (OnDropDown)
        OnDropDown();
    QComboBox::showPopup();
}

bool ComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress)
        m_typing = typesCharacter(static_cast<QKeyEvent*>(event));
    return QComboBox::eventFilter(watched, event);
}

void ComboBox::keyPressEvent(QKeyEvent* event)
{
    m_typing = typesCharacter(event);
    QComboBox::keyPressEvent(event);
    m_typing = false;
}

void ComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    endEditing();
}

void ComboBox::handleTextEdited(const QString& text)
{
    const bool typed = m_typing;
    m_typing = false;
    const bool wasEditing = m_editing;
    m_editing = true;
    const int cursor = lineEdit()->cursorPosition();
    setText(text);
    if (!wasEditing)
        emit noSelectionShownChanged();
    if (typed && !text.isEmpty() && cursor == text.size()) {
        for (int i = 0; i < count(); ++i) {
            const QString item = itemText(i);
            if (item.startsWith(text, Qt::CaseInsensitive)) {
                setCurrentIndex(i);
                // The cursor stays after the typed part; the rest is selected.
                lineEdit()->setSelection(item.size(), cursor - item.size());
                return;
            }
        }
    }
    lineEdit()->setCursorPosition(cursor);
}

void ComboBox::endEditing()
{
    if (!m_editing)
        return;
    m_editing = false;
    emit noSelectionShownChanged();
    emit editingEnded();
}
