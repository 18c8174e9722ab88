// The twelve output rows as held by the window's controls: code field n, action selector n and
// time selector n + 12.
#pragma once

#include "OutputRow.h"

#include <array>

class ComboBox;
class QLineEdit;

class FormRows : public rc::RowAccess
{
public:
    std::array<QLineEdit*, rc::OutputCount> codes{};
    std::array<ComboBox*, rc::OutputCount> actions{};
    std::array<ComboBox*, rc::OutputCount> times{};

    rc::CodeText codeText(int n) const override;
    void setCodeText(int n, const rc::CodeText& text) override;
    int actionIndex(int n) const override;
    void setActionIndex(int n, int index) override;
    int timeIndex(int n) const override;
    void setTimeIndex(int n, int index) override;
    bool codeHasFocus(int n) const override;
};
