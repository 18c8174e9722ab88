#include "FormRows.h"

#include "ComboBox.h"

#include <QLineEdit>

static std::size_t slot(int n)
{
    return static_cast<std::size_t>(n - 1);
}

rc::CodeText FormRows::codeText(int n) const
{
    return codes[slot(n)]->text().toStdU32String();
}

void FormRows::setCodeText(int n, const rc::CodeText& text)
{
    codes[slot(n)]->setText(QString::fromStdU32String(text));
}

int FormRows::actionIndex(int n) const
{
    return actions[slot(n)]->currentIndex();
}

void FormRows::setActionIndex(int n, int index)
{
    actions[slot(n)]->setItemIndex(index);
}

int FormRows::timeIndex(int n) const
{
    return times[slot(n)]->currentIndex();
}

void FormRows::setTimeIndex(int n, int index)
{
    times[slot(n)]->setItemIndex(index);
}

bool FormRows::codeHasFocus(int n) const
{
    return codes[slot(n)]->hasFocus();
}
