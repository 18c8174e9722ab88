// Undo and redo give back what the selectors showed: the typing in a selector becomes one step
// when the field is left, holding the text as it stands (an item, a beginning completed to one,
// a text that names none, nothing); Ctrl+Z and Ctrl+Y bring that text back with its mark, and the
// write then sends what is shown. Checked by what the simulated receiver stores.
#include "SimWindow.h"

#include "RowMarks.h"
#include "StatusText.h"
#include "TableUndo.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

namespace {

enum class Leave
{
    Tab,
    Click, // on the row's code field
    Enter,
    WriteKey, // F9, answered "Да"
    None,     // the keys come while the field is still being typed in
};

// The state a case ends in: the field's value before the case, the item typed over it first, or
// the case's own typing.
enum class Ends
{
    Before,
    First,
    Typed,
};

struct Case
{
    int output;
    bool action; // else the time
    QString typed;
    Leave leave;
    QString keys; // Z for Ctrl+Z, Y for Ctrl+Y
    Ends ends;
    QString shown;   // what the field shows once the typing is left
    int byte;        // what the write sends for it
    bool unselected; // it names no item
};

// One field of each kind of text per row of the table; a beginning of a time ("1") stays itself.
const Case Cases[] = {
    {1, true, "Переключение", Leave::Tab, "", Ends::Typed, "Переключение", 0x02, false},
    {2, true, "вы", Leave::Tab, "Z", Ends::First, "Выключение", 0x01, false},
    {3, true, "abc", Leave::Tab, "ZY", Ends::Typed, "abc", 0xFF, true},
    {4, true, "", Leave::Click, "ZZY", Ends::First, "", 0xFF, true},
    {5, true, "abc", Leave::WriteKey, "Z", Ends::First, "abc", 0xFF, true},
    {6, true, "пер", Leave::Click, "ZY", Ends::Typed, "Переключение", 0x02, false},
    {7, true, "abc", Leave::None, "Z", Ends::First, "abc", 0xFF, true},
    {8, true, "", Leave::None, "ZY", Ends::Typed, "", 0xFF, true},
    {9, true, "Включение", Leave::WriteKey, "ZZY", Ends::First, "Включение", 0x00, false},
    {10, true, "abc", Leave::Click, "ZZ", Ends::Before, "abc", 0xFF, true},
    {11, true, "Вкл", Leave::WriteKey, "", Ends::Typed, "Включение", 0x00, false},
    {12, true, "", Leave::Tab, "Z", Ends::First, "", 0xFF, true},
    {4, false, "99", Leave::Tab, "ZY", Ends::Typed, "99", 0x00, true},
    {5, false, "12", Leave::None, "ZZ", Ends::Before, "12", 0x0C, false},
    {1, false, "1", Leave::Tab, "", Ends::Typed, "1", 0x01, false},
    {2, false, "", Leave::Tab, "Z", Ends::First, "", 0x00, true},
    {3, false, "99", Leave::Click, "ZZY", Ends::First, "99", 0x00, true},
    {6, false, "7", Leave::Click, "ZY", Ends::Typed, "7", 0x07, false},
    {7, false, "99", Leave::WriteKey, "ZY", Ends::Typed, "99", 0x00, true},
    {8, false, "", Leave::WriteKey, "ZZY", Ends::First, "", 0x00, true},
    {9, false, "99", Leave::None, "ZY", Ends::Typed, "99", 0x00, true},
    {10, false, "1", Leave::None, "ZZY", Ends::First, "1", 0x01, false},
    {11, false, "99", Leave::Tab, "ZZ", Ends::Before, "99", 0x00, true},
    {12, false, "", Leave::Click, "", Ends::Typed, "", 0x00, true},
    // Fields typed over a second time, each from what its first case left.
    {3, true, "пер", Leave::Enter, "ZY", Ends::Typed, "Переключение", 0x02, false},
    {4, false, "99", Leave::Enter, "Z", Ends::First, "99", 0x00, true},
};

QLineEdit* codeField(TForm1& window, int n)
{
    return window.findChild<QLineEdit*>(QString("Edit%1").arg(n));
}

ComboBox* selector(TForm1& window, int output, bool action)
{
    return window.findChild<ComboBox*>(
        QString("ComboBox%1").arg(action ? output : output + rc::OutputCount));
}

// The byte the write sends for what box shows: an item's, or that of none.
int byteShown(const ComboBox* box, bool action)
{
    const int index = box->currentIndex();
    return action ? (index < 0 ? 0xFF : index) : (index < 0 ? 0x00 : index + 1);
}

// Replaces what box shows by typing text, as a person does: the old text selected first.
void typeInto(ComboBox* box, const QString& text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        typeText(box, text);
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

class ShownUndo : public SimWindow
{
protected:
    // The receiver's defaults read into the window.
    void startRead()
    {
        start();
        showActive();
        openPort();
        window->SpeedButton2->click();
        ASSERT_TRUE(waitForStatus("Настройки считаны из приёмника"));
        const auto held = sim->dump();
        ASSERT_TRUE(held);
        stored = *held;
    }

    // F9 answered "Да": the receiver stores what the window shows, as stored expects.
    ::testing::AssertionResult writeStores()
    {
        Boxes boxes([](const SeenBox&) { return QString("Да"); }, window.get());
        press(Qt::Key_F9);
        if (!boxes.waitFor(1) || !sim->waitForLine("< write", Deadline))
            return ::testing::AssertionFailure() << "no write";
        std::optional<SimProcess::Table> held;
        if (QTest::qWaitFor([&] { return (held = sim->dump()) == stored; }, Deadline))
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "stored differs:";
        for (int n = 1; n <= rc::OutputCount; ++n) {
            const auto& want = stored[std::size_t(n - 1)];
            const auto got = held ? (*held)[std::size_t(n - 1)] : sim::Output{};
            if (got != want)
                failure << " output " << n << " action " << int(got[2]) << " time " << int(got[3])
                        << " (expected " << int(want[2]) << ", " << int(want[3]) << ")";
        }
        return failure;
    }

    SimProcess::Table stored{};
};

// The table of cases in one window: each case types over its field twice (an item first, then
// its own text), leaves the field its way, presses its keys and writes.
TEST_F(ShownUndo, TypedTextsComeBackByUndoAndRedoAndTheWriteSendsWhatIsShown)
{
    startRead();
    for (const Case& c : Cases) {
        SCOPED_TRACE(QString("output %1 %2, typed \"%3\", keys \"%4\"")
                         .arg(c.output)
                         .arg(c.action ? "action" : "time", c.typed, c.keys)
                         .toStdString());
        ComboBox* box = selector(*window, c.output, c.action);
        auto& held = stored[std::size_t(c.output - 1)][c.action ? 2 : 3];
        const QString before = box->currentText();
        const int beforeByte = held;
        ASSERT_EQ(byteShown(box, c.action), beforeByte);

        // An item other than the value before and the case's own, typed and left with Tab.
        QString first;
        for (const QString& item : itemsOf(box))
            if (item != before && item != c.shown)
                first = item;
        typeInto(box, first);
        press(Qt::Key_Tab);
        ASSERT_EQ(box->currentText(), first);
        const int firstByte = byteShown(box, c.action);

        typeInto(box, c.typed);
        switch (c.leave) {
        case Leave::Tab:
            press(Qt::Key_Tab);
            break;
        case Leave::Enter:
            press(Qt::Key_Return);
            break;
        case Leave::Click:
            clickThroughWindow(codeField(*window, c.output));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return QApplication::focusWidget() == codeField(*window, c.output); },
                Deadline));
            break;
        case Leave::WriteKey:
            held = c.byte;
            ASSERT_TRUE(writeStores());
            break;
        case Leave::None:
            break;
        }
        if (c.leave != Leave::None) {
            EXPECT_EQ(box->currentText(), c.shown);
            EXPECT_EQ(window->marks().isMarkedUnselected(box), c.unselected);
        }

        const QString step =
            (c.action ? QString("выбор действия выхода %1") : QString("выбор времени выхода %1"))
                .arg(c.output, 2, 10, QChar('0'));
        for (const QChar key : c.keys) {
            QWidget* from = c.leave == Leave::None ? static_cast<QWidget*>(box) : window->Edit1;
            if (!from->hasFocus())
                from->setFocus();
            press(key == 'Z' ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
            EXPECT_EQ(status(), (key == 'Z' ? "Отменено: " : "Повторено: ") + step);
        }

        const QString shown = c.ends == Ends::Before  ? before
                              : c.ends == Ends::First ? first
                                                      : c.shown;
        EXPECT_EQ(box->currentText(), shown);
        const bool unselected = c.ends == Ends::Typed && c.unselected;
        EXPECT_EQ(window->marks().isMarkedUnselected(box), unselected);
        EXPECT_EQ(box->toolTip().startsWith("Не выбрано"), unselected)
            << box->toolTip().toStdString();
        held = c.ends == Ends::Before ? beforeByte : c.ends == Ends::First ? firstByte : c.byte;
        ASSERT_TRUE(writeStores());
    }
}

// The menu of a selector being typed in, and of a code field, offers the table's undo and redo
// by the step's name; the field keeps no typing of its own to undo.
TEST_F(ShownUndo, AFieldsMenuOffersTheTablesUndoAndRedoByName)
{
    startRead();
    const auto openMenu = [&](QWidget* field) -> QMenu* {
        field->setFocus();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4),
                                field->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(field, &event);
        QMenu* menu = nullptr;
        return QTest::qWaitFor(
                   [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); },
                   Deadline)
                   ? menu
                   : nullptr;
    };
    const auto item = [](QMenu* menu, const QString& text) -> QAction* {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    };

    ComboBox* box = window->ComboBox16; // output 04's time
    typeInto(box, "99");
    QMenu* menu = openMenu(box->lineEdit());
    ASSERT_TRUE(menu);
    QAction* undo = item(menu, "Отменить: выбор времени выхода 04");
    ASSERT_TRUE(undo);
    EXPECT_TRUE(undo->isEnabled());
    QAction* redo = item(menu, "Повторить");
    ASSERT_TRUE(redo);
    EXPECT_FALSE(redo->isEnabled());
    undo->trigger();
    menu->close();
    EXPECT_EQ(box->currentText(), QString("4"));
    EXPECT_EQ(status(), QString("Отменено: выбор времени выхода 04"));

    menu = openMenu(box->lineEdit());
    ASSERT_TRUE(menu);
    redo = item(menu, "Повторить: выбор времени выхода 04");
    ASSERT_TRUE(redo);
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_TRUE(item(menu, "Отменить: считывание из приёмника"));
    redo->trigger();
    menu->close();
    EXPECT_EQ(box->currentText(), QString("99"));
    EXPECT_TRUE(window->marks().isMarkedUnselected(box));

    QLineEdit* code = window->Edit2;
    code->setFocus();
    QTest::keyClick(code, Qt::Key_End);
    QTest::keyClick(code, Qt::Key_Backspace);
    menu = openMenu(code);
    ASSERT_TRUE(menu);
    undo = item(menu, "Отменить: правка кода выхода 02");
    ASSERT_TRUE(undo);
    undo->trigger();
    menu->close();
    EXPECT_EQ(code->text(), QString("xxxxA222"));
}

// Whether leaving asks looks at what would be stored: "99" and "98" both store time 00. A table
// file holds neither text, so after a save and a load the field is empty, still marked.
TEST_F(ShownUndo, WhatCountsIsWhatWouldBeStored)
{
    startRead();
    QTemporaryDir dir;
    const QString file = dir.filePath("t.rctable");
    window->chooseTableFile = [&](QWidget*, TableFileChoice, const QString&) { return file; };
    ComboBox* box = window->ComboBox16; // output 04's time
    typeInto(box, "99");
    press(Qt::Key_Tab);
    EXPECT_TRUE(window->undo().unkept());
    stored[3][3] = 0x00;
    ASSERT_TRUE(writeStores());
    EXPECT_FALSE(window->undo().unkept());
    typeInto(box, "98");
    press(Qt::Key_Tab);
    EXPECT_FALSE(window->undo().unkept());
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->currentText(), QString("99"));

    window->MenuItem1->trigger();
    ASSERT_TRUE(waitForStatus(StatusText::tableSaved(file)));
    typeInto(box, "7");
    press(Qt::Key_Tab);
    window->MenuItem2->trigger();
    ASSERT_TRUE(waitForStatus(StatusText::tableLoaded(file)));
    EXPECT_EQ(box->currentText(), QString());
    EXPECT_TRUE(window->marks().isMarkedUnselected(box));
    EXPECT_FALSE(window->undo().unkept());
    ASSERT_TRUE(writeStores());
}

} // namespace
