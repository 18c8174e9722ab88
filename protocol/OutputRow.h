// Settings of the receiver's twelve outputs as the logic sees them, and the way the logic reaches
// the window's controls that hold them.
#pragma once

#include <array>
#include <string>

namespace rc {

constexpr int OutputCount = 12; // outputs 1 to 12
constexpr int ActionItemCount = 3;
constexpr int TimeItemCount = 16; // "1" to "16"
constexpr int NoSelection = -1;

// The action selector's items in list order, UTF-8. They are also the action words of the table
// file, so they stay these Russian words whatever language the window speaks.
inline constexpr const char* ActionNames[ActionItemCount] = {"Включение", "Выключение",
                                                             "Переключение"};

// A code text counts characters, not bytes: it is held as UTF-32.
using CodeText = std::u32string;

struct OutputRow
{
    CodeText code;
    int action = NoSelection; // 0 to 2, or -1 for none
    int time = NoSelection;   // 0 to 15 for times 1 to 16, or -1 for none

    bool operator==(const OutputRow& other) const
    {
        return code == other.code && action == other.action && time == other.time;
    }
};

// The twelve rows, output 1 first.
using Table = std::array<OutputRow, OutputCount>;

// A list control's rule: an index inside the list selects that item, any other leaves none.
constexpr int selectorIndex(int index, int itemCount)
{
    return index >= 0 && index < itemCount ? index : NoSelection;
}

// What the logic needs of the controls of output n (1 to 12). The window implements it over its
// fields and selectors; tests implement it over plain rows. Setters of the two indices apply
// selectorIndex themselves, as a list control does.
class RowAccess
{
public:
    virtual ~RowAccess() = default;

    virtual CodeText codeText(int n) const = 0;
    virtual void setCodeText(int n, const CodeText& text) = 0;
    virtual int actionIndex(int n) const = 0;
    virtual void setActionIndex(int n, int index) = 0;
    virtual int timeIndex(int n) const = 0;
    virtual void setTimeIndex(int n, int index) = 0;
    virtual bool codeHasFocus(int n) const = 0;

    OutputRow row(int n) const { return {codeText(n), actionIndex(n), timeIndex(n)}; }
};

} // namespace rc
