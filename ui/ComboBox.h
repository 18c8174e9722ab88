// An editable drop-down selector whose selection follows its text, as a list control's does:
// a text equal to an item, blanks at either end aside, selects that item and shows it; any other
// text leaves no item selected. Typed texts are never added to the items. A typed beginning is
// completed to the first item it begins, in either case, with the completed rest selected so
// that the next key replaces it.
#pragma once

#include <QComboBox>
#include <QStringList>

#include <functional>

class ComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ComboBox(QWidget* parent = nullptr);

    // Puts text into the edit field and selects the item it names (blanks at either end aside),
    // or none.
    void setText(const QString& text);
    // Selects item index; an index outside the list leaves no item selected.
    void setItemIndex(int index);
    // Replaces the items and keeps the text shown: it selects its item in the new list, or
    // stays shown with none selected when the list no longer has it.
    void setItemsKeepingText(const QStringList& items);

    // Shows text with item index selected, or none for an index outside the list: what the
    // field showed once, brought back as it was.
    void setShown(int index, const QString& text);

    // No item is selected and the person is not typing in the field: what it shows will not be
    // taken as an item.
    bool showsNoSelection() const;
    // The person has typed in the field since the focus came or editing last ended.
    bool isEditing() const { return m_editing; }
    // Ends the typing as leaving the field does (editingEnded), if there is any.
    void endEditing();

    // Called each time the list is about to drop down, before it shows.
    std::function<void()> OnDropDown;

    void showPopup() override;

signals:
    // showsNoSelection() may have changed.
    void noSelectionShownChanged();
    // The person finished typing (Enter, or the field lost the focus).
    void editingEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void handleTextEdited(const QString& text);

    bool m_typing = false;  // the key being handled types a character
    bool m_editing = false; // typed in since the focus came or editing last ended
};
