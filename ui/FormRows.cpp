/*
 * Maps the 1-based row numbers of rc::RowAccess onto the window's controls, passing codes as
 * UTF-32 strings and selector indexes through ComboBox::setItemIndex.
 */
#include "FormRows.h"

#include "ComboBox.h"

#include <QLineEdit>

const RowControls& FormRows::row(int n) const
{
    // Row 1 is element 0. For n = 0, n - 1 wraps to a huge size_t, so at() throws
    // std::out_of_range for any n outside 1 to 12.
    return m_rows.at(static_cast<std::size_t>(n - 1));
}

rc::CodeText FormRows::codeText(int n) const
{
    return row(n).code->text().toStdU32String();
}

void FormRows::setCodeText(int n, const rc::CodeText& text)
{
    row(n).code->setText(QString::fromStdU32String(text));
}

int FormRows::actionIndex(int n) const
{
    return row(n).action->currentIndex();
}

void FormRows::setActionIndex(int n, int index)
{
    row(n).action->setItemIndex(index);
}

int FormRows::timeIndex(int n) const
{
    return row(n).time->currentIndex();
}

void FormRows::setTimeIndex(int n, int index)
{
    row(n).time->setItemIndex(index);
}

bool FormRows::codeHasFocus(int n) const
{
    return row(n).code->hasFocus();
}
