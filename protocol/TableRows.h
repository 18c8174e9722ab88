// Twelve plain rows behind the logic's access to the controls: the console program's table, and
// the tests' stand-in for the window, with a code field that may hold the focus.
#pragma once

#include "TableFile.h"

#include <cstddef>

namespace rc {

class TableRows : public RowAccess
{
public:
    Table table;
    int focusedCode = 0; // code field 1 to 12 with the focus, 0 for none

    explicit TableRows(const Table& rows = {}) : table(rows) {}

    CodeText codeText(int n) const override { return at(n).code; }
    void setCodeText(int n, const CodeText& text) override { at(n).code = text; }
    int actionIndex(int n) const override { return at(n).action; }
    void setActionIndex(int n, int index) override
    {
        at(n).action = selectorIndex(index, ActionItemCount);
    }
    int timeIndex(int n) const override { return at(n).time; }
    void setTimeIndex(int n, int index) override
    {
        at(n).time = selectorIndex(index, TimeItemCount);
    }
    bool codeHasFocus(int n) const override { return focusedCode == n; }

private:
    OutputRow& at(int n) { return table[static_cast<std::size_t>(n - 1)]; }
    const OutputRow& at(int n) const { return table[static_cast<std::size_t>(n - 1)]; }
};

} // namespace rc
