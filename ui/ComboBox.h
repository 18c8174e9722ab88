// An editable drop-down selector whose selection follows its text, as a list control's does:
// a text equal to an item selects that item, any other text leaves no item selected. Typed texts
// are never added to the items.
#pragma once

#include <QComboBox>
#include <QStringList>

#include <functional>

class ComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ComboBox(QWidget* parent = nullptr);

    // Puts text into the edit field and selects the item it names, or none.
    void setText(const QString& text);
    // Selects item index; an index outside the list leaves no item selected.
    void setItemIndex(int index);
    // Replaces the items and keeps the text shown: it selects its item in the new list, or
    // stays shown with none selected when the list no longer has it.
    void setItemsKeepingText(const QStringList& items);

    // Called each time the list is about to drop down, before it shows.
    std::function<void()> OnDropDown;

    void showPopup() override;

private:
    void handleTextEdited(const QString& text);
};
