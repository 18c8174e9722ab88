// The twelve output rows as held by the window's controls: row n is code field n, action
// selector n and time selector n + 12.
#pragma once

#include "OutputRow.h"

#include <array>

class ComboBox;
class QLineEdit;

struct RowControls
{
    QLineEdit* code = nullptr;
    ComboBox* action = nullptr;
    ComboBox* time = nullptr;
};

class FormRows : public rc::RowAccess
{
public:
    using Controls = std::array<RowControls, rc::OutputCount>;

    explicit FormRows(const Controls& rows) : m_rows(rows) {}

    // Row n, 1 to 12.
    const RowControls& row(int n) const;

    rc::CodeText codeText(int n) const override;
    void setCodeText(int n, const rc::CodeText& text) override;
    int actionIndex(int n) const override;
    void setActionIndex(int n, int index) override;
    int timeIndex(int n) const override;
    void setTimeIndex(int n, int index) override;
    bool codeHasFocus(int n) const override;

private:
    Controls m_rows;
};
