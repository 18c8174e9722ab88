// Twelve plain rows standing in for the window's controls, with a movable focus.
#pragma once

#include "OutputRow.h"

#include <array>

class FakeRows : public rc::RowAccess
{
public:
    std::array<rc::OutputRow, rc::OutputCount> rows;
    int focusedCode = 0; // code field 1 to 12 with the focus, 0 for none

    // The window's start values: "FFFFFFFF", "Включение", "1".
    FakeRows() { rows.fill({U"FFFFFFFF", 0, 0}); }

    rc::CodeText codeText(int n) const override { return rows[n - 1].code; }
    void setCodeText(int n, const rc::CodeText& text) override { rows[n - 1].code = text; }
    int actionIndex(int n) const override { return rows[n - 1].action; }
    void setActionIndex(int n, int index) override
    {
        rows[n - 1].action = rc::selectorIndex(index, rc::ActionItemCount);
    }
    int timeIndex(int n) const override { return rows[n - 1].time; }
    void setTimeIndex(int n, int index) override
    {
        rows[n - 1].time = rc::selectorIndex(index, rc::TimeItemCount);
    }
    bool codeHasFocus(int n) const override { return focusedCode == n; }
};
