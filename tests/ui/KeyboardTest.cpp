// The whole tool from the keyboard: each tool button's key works from whichever control has the
// focus and leaves the focus there, so a code the receiver sends lands in the field the person
// is in; against the simulated receiver where the keys reach it.
#include "SimWindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Where the keyboard is: an editable selector's own edit field counts as the selector.
QWidget* focused()
{
    QWidget* w = QApplication::focusWidget();
    if (w && qobject_cast<QComboBox*>(w->parentWidget()))
        return w->parentWidget();
    return w;
}

void press(const QKeySequence& key)
{
    QTest::keyClick(QApplication::focusWidget(), key[0].key(), key[0].keyboardModifiers());
}

} // namespace

using Keyboard = SimWindow;

TEST(Keys, EachCommandHasItsOwnKeyThatNoFieldUses)
{
    TForm1 window(noPorts());
    showActive(window);
    // The tool buttons' keys, and the table file menu's (its button has none of its own).
    const std::pair<QToolButton*, QKeySequence> buttons[] = {
        {window.SpeedButton1, Qt::Key_F2},           {window.SpeedButton2, Qt::Key_F5},
        {window.SpeedButton3, Qt::Key_F9},           {window.SpeedButton4, Qt::Key_F1},
        {window.SpeedButton5, Qt::CTRL | Qt::Key_Q}, {window.SpeedButton8, Qt::Key_F6},
        {window.SpeedButton7, QKeySequence()},
    };
    const std::pair<QAction*, QKeySequence> items[] = {
        {window.MenuItem1, Qt::CTRL | Qt::Key_S},
        {window.MenuItem2, Qt::CTRL | Qt::Key_O},
        {window.MenuItem3, Qt::CTRL | Qt::Key_P},
    };
    QList<QKeySequence> keys;
    for (const auto& [button, key] : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_EQ(button->shortcut(), key);
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        // A screen reader tells the key with the button.
        EXPECT_EQ(accessible(button, QAccessible::Accelerator),
                  key.toString(QKeySequence::NativeText));
        if (!key.isEmpty())
            keys << key;
    }
    for (const auto& [item, key] : items) {
        SCOPED_TRACE(item->objectName().toStdString());
        EXPECT_EQ(item->shortcut(), key);
        // The window holds the item too: a key of a closed menu alone would never work.
        EXPECT_TRUE(window.actions().contains(item));
        keys << key;
    }
    // A field that wants a key for itself (a selector's F4 or Alt+Down for its list, a field's
    // editing keys) accepts its shortcut override: none of these may.
    const QList<QWidget*> fields = {window.Edit1, window.ComboBox1->lineEdit(),
                                    window.ComboBox13->lineEdit(), window.ComboBox25->lineEdit()};
    for (const QKeySequence& key : keys) {
        for (QWidget* field : fields) {
            QKeyEvent override(QEvent::ShortcutOverride, key[0].key(), key[0].keyboardModifiers());
            override.ignore();
            QApplication::sendEvent(field, &override);
            EXPECT_FALSE(override.isAccepted())
                << key.toString().toStdString() << " " << field->objectName().toStdString();
        }
    }
    // The check above catches the keys a field keeps: Ctrl+A, say.
    QKeyEvent selectAll(QEvent::ShortcutOverride, Qt::Key_A, Qt::ControlModifier);
    selectAll.ignore();
    QApplication::sendEvent(window.Edit1, &selectAll);
    EXPECT_TRUE(selectAll.isAccepted());
}

TEST(Keys, WorkFromAnyControlAndLeaveTheFocusThere)
{
    TForm1 window(noPorts());
    showActive(window);
    struct Case
    {
        QKeySequence key;
        QString caption;
    };
    const Case cases[] = {
        {Qt::Key_F5, "Приём данных в конфигуратор"},
        {Qt::Key_F6, "Приём данных в конфигуратор"},
        {Qt::Key_F9, "Отправка данных в контроллер"},
        {Qt::Key_F1, "От автора"},
    };
    for (QWidget* control :
         {static_cast<QWidget*>(window.Edit7), static_cast<QWidget*>(window.ComboBox3),
          static_cast<QWidget*>(window.ComboBox22), static_cast<QWidget*>(window.ComboBox25)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(control->objectName().toStdString() + " " +
                         c.key.toString().toStdString());
            control->setFocus();
            ASSERT_EQ(focused(), control);
            Boxes boxes({}, &window);
            QTest::keyClick(QApplication::focusWidget(), c.key[0].key(),
                            c.key[0].keyboardModifiers());
            ASSERT_TRUE(boxes.waitFor(1));
            EXPECT_EQ(boxes.first().caption, c.caption);
            ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == control; }, Deadline));
        }
    }
    // Exit's key closes the window.
    window.Edit1->setFocus();
    QTest::keyClick(window.Edit1, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, Deadline));
}

TEST_F(Keyboard, KeysOpenReadAndLearnWithTheFocusKept)
{
    start();
    showActive();
    window->Edit5->setFocus();

    press(Qt::Key_F2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->BComPort1->Connected(); }, Deadline));
    EXPECT_TRUE(window->SpeedButton1->isChecked());
    EXPECT_EQ(focused(), window->Edit5);

    press(Qt::Key_F5);
    ASSERT_TRUE(waitForStatus("Настройки считаны из приёмника"));
    EXPECT_EQ(focused(), window->Edit5);

    sim->command("code 12AB00FF");
    ASSERT_TRUE(waitForStatus("Код 12AB00FF принят в выход 05"));
    EXPECT_EQ(window->Edit5->text(), QString("12AB00FF"));

    // From a selector the same (the learned code, kept nowhere, is replaced: the status says
    // so): the code goes nowhere, and the status says so.
    window->ComboBox20->setFocus();
    press(Qt::Key_F5);
    ASSERT_TRUE(waitForStatus("Настройки считаны; прежние строки не сохранены — Ctrl+Z вернёт их"));
    EXPECT_EQ(focused(), window->ComboBox20);
    sim->command("code 00000007");
    ASSERT_TRUE(waitForStatus("Код 00000007 принят, но поле кода не выбрано"));
    EXPECT_EQ(focused(), window->ComboBox20);
}

TEST_F(Keyboard, WriteKeyAsksFirstAndSendsTheTable)
{
    start();
    showActive();
    openPort();
    window->Edit2->setFocus();
    window->Edit2->setText("xxxx12AB");
    Boxes boxes([](const SeenBox&) { return QString("Да"); }, window.get());
    press(Qt::Key_F9);
    ASSERT_TRUE(boxes.waitFor(1));
    EXPECT_EQ(boxes.first().text, QString("Обновить настройки в контроллере?"));
    ASSERT_TRUE(waitForStatus("Настройки отправлены в приёмник (49 байт)"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto held = sim->dump();
            return held && (*held)[1][0] == 0x12 && (*held)[1][1] == 0xAB;
        },
        Deadline));
    EXPECT_EQ(focused(), window->Edit2);
}
