// The whole tool from the keyboard against the simulated receiver: the tool buttons' keys work
// from the field that has the focus and leave it there, so a learned code lands in it, and the
// status line tells a screen reader each step as it happens.
#include "Announcements.h"
#include "SimWindow.h"

#include <QApplication>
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

TEST_F(Keyboard, KeysOpenReadAndLearnWithTheFocusKept)
{
    start();
    showActive();
    window->Edit5->setFocus();
    const Announcements told;
    ASSERT_TRUE(told.listening()) << "no accessibility bus: run under screen-reader-session";

    press(Qt::Key_F2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->BComPort1->Connected(); }, Deadline));
    EXPECT_TRUE(window->SpeedButton1->isChecked());
    EXPECT_EQ(focused(), window->Edit5);

    press(Qt::Key_F5);
    ASSERT_TRUE(waitForStatus("Настройки считаны из приёмника"));
    EXPECT_EQ(focused(), window->Edit5);

    sim->command("code 12AB00FF");
    ASSERT_TRUE(waitForStatus("Код 12AB00FF принят в выход 5"));
    EXPECT_EQ(window->Edit5->text(), QString("12AB00FF"));

    // From a selector the same: the code goes nowhere, and the status says so.
    window->ComboBox20->setFocus();
    press(Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return told.namesOf("StatusText").count("Настройки считаны из приёмника") == 2; },
        Deadline));
    EXPECT_EQ(focused(), window->ComboBox20);
    sim->command("code 00000007");
    ASSERT_TRUE(waitForStatus("Код 00000007 принят, но поле кода не выбрано"));

    // The port lost: the error box reads its text, and the status line tells it too.
    Boxes boxes;
    sim->kill();
    ASSERT_TRUE(boxes.waitFor(1));
    EXPECT_FALSE(window->BComPort1->Connected());

    const QStringList names = told.namesOf("StatusText");
    const QString port = sim->path();
    const QStringList expected = {
        "Порт " + port + " открыт",
        "Запрос настроек отправлен, ждём ответа приёмника",
        "Настройки считаны из приёмника",
        "Код 12AB00FF принят в выход 5",
        "Запрос настроек отправлен, ждём ответа приёмника",
        "Настройки считаны из приёмника",
        "Код 00000007 принят, но поле кода не выбрано",
    };
    ASSERT_GE(names.size(), expected.size() + 1);
    EXPECT_EQ(names.mid(0, expected.size()), expected);
    EXPECT_TRUE(names.last().startsWith("Сбой: ")) << names.last().toStdString();
    EXPECT_EQ(names.last(), status());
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
