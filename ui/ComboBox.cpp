#include "ComboBox.h"

#include "OutputRow.h"

#include <QLineEdit>
#include <QSignalBlocker>

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ComboBox::handleTextEdited);
}

void ComboBox::setText(const QString& text)
{
    const int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        setCurrentIndex(index);
        return;
    }
    // Leaving the selection clears the edit field in Qt, so the text goes back in afterwards.
    {
        const QSignalBlocker blocker(this);
        setCurrentIndex(-1);
    }
    setEditText(text);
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

void ComboBox::showPopup()
{
    if (OnDropDown)
        OnDropDown();
    QComboBox::showPopup();
}

void ComboBox::handleTextEdited(const QString& text)
{
    const int cursor = lineEdit()->cursorPosition();
    setText(text);
    lineEdit()->setCursorPosition(cursor);
}
