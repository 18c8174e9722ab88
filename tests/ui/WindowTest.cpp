// The window without a receiver: start-up, layout, defaults, the port list, the selectors, the
// boxes that need no open port, the about box and exit.
#include "Boxes.h"
#include "Platform.h"
#include "TestLine.h"
#include "WindowHelpers.h"

#include "ComboBox.h"
#include "Frames.h"
#include "Language.h"
#include "MessageBox.h"
#include "RowMarks.h"
#include "StartUp.h"
#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// findChild searches every descendant, not only direct children, so a field inside a group box or
// the panel is found by its object name; a name that is absent, or a widget of another type, gives
// nullptr, which the layout test checks before using it.
template <typename T> T* child(QWidget& window, const QString& name)
{
    return window.findChild<T*>(name);
}

// The three action items in the order every action selector lists them; index 0, "Включение", is
// the one each row starts on.
QStringList actionItems()
{
    return {"Включение", "Выключение", "Переключение"};
}

// The sixteen time items "1" to "16", so an item's index is its time minus one: index 15 shows
// "16", which the selector tests rely on.
QStringList timeItems()
{
    QStringList items;
    for (int t = 1; t <= 16; ++t)
        items << QString::number(t);
    return items;
}

} // namespace

// The name is set to something else first, so the expectations prove that setUpApplication
// overwrites both the application name and the display name rather than finding them already set.
TEST(StartUp, TheApplicationTitleAndFormOneAsTheProgramStartsThem)
{
    QApplication::setApplicationName("other");
    setUpApplication(UiLanguage::Russian);
    EXPECT_EQ(QApplication::applicationName(), QString("Конфигуратор ДУ"));
    EXPECT_EQ(QApplication::applicationDisplayName(), QString("Конфигуратор ДУ"));

    // The port selector shows the first port, or the one named after --port.
    const std::pair<QString, QString> cases[] = {
        {QString(), "COM1"}, {"/tmp/receiver", "/tmp/receiver"}, {"", "COM1"}, // --port ""
    };
    // A null QString stands for no --port at all and an empty one for --port given empty; both
    // show "COM1", the first of the port list once sorted, while a given path is shown as it
    // stands though it is not in the list.
    for (const auto& [port, shown] : cases) {
        SCOPED_TRACE(port.isNull() ? std::string("no --port")
                                   : "--port '" + port.toStdString() + "'");
        // showMainForm both creates and shows the window and points the global Form1 at it;
        // resetting the pointer destroys it, and Form1 must fall back to nullptr so the next case
        // starts without a form.
        std::unique_ptr<TForm1> form = showMainForm(port, portsOf({"COM3", "COM1"}));
        EXPECT_EQ(Form1, form.get());
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->windowTitle(), QString("Конфигуратор приёмника ДУ"));
        EXPECT_EQ(form->ComboBox25->currentText(), shown);
        form.reset();
        EXPECT_EQ(Form1, nullptr);
    }
}

// The start-up file holds the header line, output 01 with a code, "Переключение" and 16, and
// outputs 02 to 12 at their defaults, so only the first row tells the load from the start values.
TEST(StartUp, ATableFileGivenAtStartIsLoadedOnceTheWindowIsShown)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t1.rctable");
    QByteArray text = "rc-configurator table 1\n01 xxxx12AB Переключение 16\n";
    // The two-digit, zero-padded number matches the file's output column: n = 2 gives "02".
    for (int n = 2; n <= 12; ++n)
        text += QString("%1 FFFFFFFF Включение 1\n").arg(n, 2, 10, QChar('0')).toUtf8();
    QFile file(path);
    // The open and the full write are checked in one assertion, so a short write fails here rather
    // than as a puzzling load error later.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    file.close();

    // The port given as "COM7" is not in the offered list {"COM1"}, yet it is the one shown, as in
    // the --port cases above.
    std::unique_ptr<TForm1> form = showMainForm("COM7", portsOf({"COM1"}), path);
    EXPECT_TRUE(form->isVisible());
    // The load follows the showing, so the test polls for the first code rather than reading the
    // field at once.
    ASSERT_TRUE(waitUntil([&] { return form->Edit1->text() == "xxxx12AB"; }));
    EXPECT_EQ(form->ComboBox1->currentText(), QString("Переключение"));
    EXPECT_EQ(form->ComboBox13->currentText(), QString("16"));
    EXPECT_EQ(form->ComboBox25->currentText(), QString("COM7"));
    EXPECT_EQ(form->statusText(),
              QString("Таблица загружена из t1.rctable (в приёмник не записана)"));
}

// Minimum and maximum equal to the size make the client area fixed at 439 by 415; the window
// cannot be resized.
TEST(StartUp, CaptionTitleAndFixedClientArea)
{
    TForm1 window(portsOf({}));
    EXPECT_EQ(window.windowTitle(), QString("Конфигуратор приёмника ДУ"));
    EXPECT_EQ(window.size(), QSize(439, 415));
    EXPECT_EQ(window.minimumSize(), QSize(439, 415));
    EXPECT_EQ(window.maximumSize(), QSize(439, 415));
    // The icon comes once the window has been drawn.
    window.show();
    EXPECT_TRUE(waitUntil([&] { return !window.windowIcon().isNull(); }));
}

// Each rectangle is in the coordinates of the control's parent: the panel, a group box or the
// window, as the parent checks at the end confirm.
TEST(StartUp, EveryControlUnderItsNameInItsPlace)
{
    TForm1 window(portsOf({}));
    struct Place
    {
        QString name;
        QRect rect;
    };
    std::vector<Place> places = {
        {"Panel1", {0, 0, 439, 57}},       {"ComboBox25", {8, 16, 73, 24}},
        {"GroupBox1", {96, 64, 105, 321}}, {"GroupBox2", {208, 64, 153, 321}},
        {"GroupBox3", {368, 64, 65, 321}}, {"StatusBar1", {0, 398, 439, 17}},
    };
    // The first five, then the comparison and the table file menu.
    const int buttons[] = {1, 2, 3, 4, 5, 8, 7};
    // The buttons stand 48 pixels apart from x = 88 in the order listed, so SpeedButton8 (k = 5)
    // is at 328 and SpeedButton7 (k = 6) at 376, at the right end.
    for (int k = 0; k < 7; ++k)
        places.push_back({QString("SpeedButton%1").arg(buttons[k]), {88 + 48 * k, 8, 41, 41}});
    // For row n the code, action and time controls share the top 24 + 24(n - 1) inside their group
    // boxes, while the label sits 64 pixels lower in window coordinates; actions from output 08 on
    // lie one pixel lower, so n = 8 gives top 192 and action 193.
    for (int n = 1; n <= 12; ++n) {
        const int top = 24 + 24 * (n - 1);
        places.push_back({QString("Label%1").arg(n), {8, 88 + 24 * (n - 1), 80, 20}});
        places.push_back({QString("Edit%1").arg(n), {8, top, 89, 24}});
        places.push_back({QString("ComboBox%1").arg(n), {8, n <= 7 ? top : top + 1, 137, 24}});
        // Time selectors are numbered after the twelve actions: output n's time is ComboBox(n +
        // 12), so output 01's is ComboBox13 and output 12's ComboBox24.
        places.push_back({QString("ComboBox%1").arg(n + 12), {8, top, 49, 24}});
    }
    for (const Place& place : places) {
        SCOPED_TRACE(place.name.toStdString());
        auto* w = child<QWidget>(window, place.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), place.rect);
    }
    // Spot checks that the rectangles above were read against the right parent: codes in
    // GroupBox1, actions in GroupBox2, times in GroupBox3, the port selector in Panel1.
    EXPECT_EQ(child<QLineEdit>(window, "Edit4")->parentWidget(), window.GroupBox1);
    EXPECT_EQ(child<QComboBox>(window, "ComboBox9")->parentWidget(), window.GroupBox2);
    EXPECT_EQ(child<QComboBox>(window, "ComboBox20")->parentWidget(), window.GroupBox3);
    EXPECT_EQ(window.ComboBox25->parentWidget(), window.Panel1);
    EXPECT_NE(window.findChild<TBComPort*>("BComPort1"), nullptr);
}

// Fonts are checked by pixel size: the window's base font is 11 px, and the listed controls
// override it with 13 px bold; Label7 alone is 16 px bold.
TEST(StartUp, TextsFontsHintsAndButtons)
{
    TForm1 window(portsOf({}));
    EXPECT_EQ(window.GroupBox1->title(), QString("Код кнопки"));
    EXPECT_EQ(window.GroupBox2->title(), QString("Действие"));
    EXPECT_EQ(window.GroupBox3->title(), QString("Время"));
    EXPECT_EQ(window.Label1->text(), QString("Выход 01"));
    EXPECT_EQ(window.Label12->text(), QString("Выход 12"));

    EXPECT_EQ(window.font().pixelSize(), 11);
    for (QWidget* w :
         {static_cast<QWidget*>(window.GroupBox2), static_cast<QWidget*>(window.Edit5),
          static_cast<QWidget*>(window.ComboBox17), static_cast<QWidget*>(window.ComboBox25)}) {
        EXPECT_EQ(w->font().pixelSize(), 13) << w->objectName().toStdString();
        EXPECT_TRUE(w->font().bold()) << w->objectName().toStdString();
    }
    EXPECT_EQ(window.Label7->font().pixelSize(), 16);
    EXPECT_TRUE(window.Label7->font().bold());

    // Each button's tooltip is checked by text, so a change of wording in the window shows up
    // here.
    const std::pair<QWidget*, QString> hints[] = {
        {window.ComboBox25, "Выбор порта"},
        {window.SpeedButton1, "Открыть/Закрыть порт"},
        {window.SpeedButton2, "Считать настройки из приёмника"},
        {window.SpeedButton3, "Записать настройки в приёмник"},
        {window.SpeedButton4, "От автора"},
        {window.SpeedButton5, "Выход"},
        {window.SpeedButton8, "Сверить с приёмником"},
        {window.SpeedButton7, "Файл таблицы"},
    };
    for (const auto& [w, hint] : hints) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(w->toolTip(), hint);
    }

    // No button takes focus, so clicking one leaves the focus in the field that had it, and it is
    // never a stop in the Tab order checked below.
    for (QToolButton* b :
         {window.SpeedButton1, window.SpeedButton2, window.SpeedButton3, window.SpeedButton4,
          window.SpeedButton5, window.SpeedButton8, window.SpeedButton7}) {
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(b->iconSize(), QSize(32, 32));
        EXPECT_FALSE(b->icon().isNull());
    }
    // The table file button opens its menu at a press: saving, then loading, each with its
    // picture, then saving the settings sheet with its own; after a separator, saving the line's
    // trace.
    EXPECT_EQ(window.SpeedButton7->menu(), window.PopupMenu1);
    EXPECT_EQ(window.SpeedButton7->popupMode(), QToolButton::InstantPopup);
    const QList<QAction*> items = window.PopupMenu1->actions();
    // Five actions: the three table file items, a separator at index 3 and the trace item last;
    // the separator is an action of its own, hence five rather than four.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items.mid(0, 3),
              (QList<QAction*>{window.MenuItem1, window.MenuItem2, window.MenuItem3}));
    EXPECT_TRUE(items[3]->isSeparator());
    EXPECT_EQ(items[4], window.MenuItem4);
    EXPECT_EQ(window.MenuItem3->text(), QString("Сохранить лист настроек (PDF)…"));
    EXPECT_EQ(window.MenuItem4->text(), QString("Сохранить журнал обмена…"));
    EXPECT_EQ(window.MenuItem1->text(), QString("Сохранить таблицу в файл"));
    EXPECT_EQ(window.MenuItem2->text(), QString("Загрузить таблицу из файла"));
    EXPECT_FALSE(window.MenuItem1->icon().isNull());
    EXPECT_FALSE(window.MenuItem2->icon().isNull());
    EXPECT_FALSE(window.MenuItem3->icon().isNull());
    EXPECT_TRUE(window.SpeedButton1->isCheckable());
    EXPECT_FALSE(window.SpeedButton1->isChecked());
    EXPECT_FALSE(window.SpeedButton2->isCheckable());
    EXPECT_TRUE(window.StatusBar1->isSizeGripEnabled());
    EXPECT_EQ(window.statusText(), QString("Порт закрыт: выберите порт и откройте его"));
}

// Every row starts with code FFFFFFFF and index 0 in both selectors; the time list shows 8 of its
// 16 items at a time, and the action selector is editable but never adds typed text as an item.
TEST(StartUp, RowsStartAtTheirDefaults)
{
    TForm1 window(portsOf({}));
    for (int n = 1; n <= 12; ++n) {
        auto* edit = child<QLineEdit>(window, QString("Edit%1").arg(n));
        auto* action = child<QComboBox>(window, QString("ComboBox%1").arg(n));
        auto* time = child<QComboBox>(window, QString("ComboBox%1").arg(n + 12));
        EXPECT_EQ(edit->text(), QString("FFFFFFFF"));
        EXPECT_EQ(itemsOf(action), actionItems());
        EXPECT_EQ(action->currentIndex(), 0);
        EXPECT_EQ(action->currentText(), QString("Включение"));
        EXPECT_EQ(itemsOf(time), timeItems());
        EXPECT_EQ(time->currentIndex(), 0);
        EXPECT_EQ(time->currentText(), QString("1"));
        EXPECT_EQ(time->maxVisibleItems(), 8);
        EXPECT_TRUE(action->isEditable());
        EXPECT_EQ(action->insertPolicy(), QComboBox::NoInsert);
    }
}

// Neither typed text, including a Cyrillic letter, nor a pasted text is cut to eight characters,
// and setting row 8 through the rows object reaches Edit8 whole.
TEST(StartUp, CodeFieldsHaveNoLengthLimitOfTheirOwn)
{
    // Longer texts than a code stay whole, typed or pasted, so the write check sees them as they
    // are.
    TForm1 window(portsOf({}));
    showActive(window);
    // 16 characters repeated 625 times makes exactly 10,000, far beyond any code the write
    // accepts.
    const QString pasted = QString("0123456789ABCDEF").repeated(625); // 10,000 characters
    window.Edit7->setFocus();
    window.Edit7->selectAll();
    typeText(window.Edit7, "xxxx12ABЖ");
    EXPECT_EQ(window.Edit7->text(), QString("xxxx12ABЖ"));
    window.Edit7->selectAll();
    window.Edit7->insert(pasted);
    EXPECT_EQ(window.Edit7->text(), pasted);
    window.rows().setCodeText(8, pasted.toStdU32String());
    EXPECT_EQ(window.Edit8->text(), pasted);
}

// Ports are sorted as text, not by number: "COM10" comes before "COM3" because '1' sorts before
// '3', and "ttyS0" before "ttyUSB0" because 'S' sorts before 'U'; the first of the sorted list is
// shown and no box appears.
TEST(StartUp, PortListIsOfferedSortedWithTheFirstShown)
{
    struct Case
    {
        QStringList system;
        QStringList offered;
        QString shown;
    };
    const Case cases[] = {
        {{"COM3", "COM1"}, {"COM1", "COM3"}, "COM1"},
        {{"COM3", "COM10", "COM1"}, {"COM1", "COM10", "COM3"}, "COM1"},
        {{"ttyUSB0", "ttyS0"}, {"ttyS0", "ttyUSB0"}, "ttyS0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system.join(',').toStdString());
        Boxes boxes;
        TForm1 window(portsOf(c.system));
        EXPECT_EQ(itemsOf(window.ComboBox25), c.offered);
        EXPECT_EQ(window.ComboBox25->currentText(), c.shown);
        EXPECT_TRUE(boxes.seen().empty());
    }
}

// With no ports the port selector has no item and index -1, yet the row selectors still get their
// items and defaults, and no box appears.
TEST(StartUp, EmptyPortListStillSetsTheRows)
{
    Boxes boxes;
    TForm1 window(portsOf({}));
    EXPECT_EQ(window.ComboBox25->count(), 0);
    EXPECT_EQ(window.ComboBox25->currentIndex(), -1);
    EXPECT_EQ(window.ComboBox1->currentText(), QString("Включение"));
    EXPECT_EQ(window.ComboBox24->currentText(), QString("1"));
    EXPECT_TRUE(boxes.seen().empty());
}

// The handler runs while the box is up: it records whether a visible main window exists at that
// moment and answers with the box's first button, so the box is checked as shown before any
// window.
TEST(StartUp, FailingPortListShowsTheErrorAndLeavesDesignTexts)
{
    bool windowShownDuringBox = true;
    Boxes boxes([&](const SeenBox& box) {
        windowShownDuringBox = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TForm1*>(w) && w->isVisible())
                windowShownDuringBox = true;
        return box.buttons.value(0);
    });
    TForm1 window(failingPorts());
    ASSERT_EQ(boxes.seen().size(), 1u);
    const SeenBox box = boxes.first();
    EXPECT_EQ(box.caption, QString("Конфигуратор ДУ"));
    EXPECT_EQ(box.text, QString("Ошибка обращения к системному реестру."));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QStringList{"ОК"});
    EXPECT_FALSE(windowShownDuringBox);
    EXPECT_EQ(window.statusText(), QString("Сбой: ошибка обращения к системному реестру"));

    // After the failure the port selector keeps its design text "COM1" with no items, and every
    // one of the 24 row selectors keeps the design text "ComboBox1" with nothing selected, while
    // the code fields still hold FFFFFFFF.
    EXPECT_EQ(window.ComboBox25->count(), 0);
    EXPECT_EQ(window.ComboBox25->currentText(), QString("COM1"));
    for (int n = 1; n <= 24; ++n) {
        auto* selector = child<QComboBox>(window, QString("ComboBox%1").arg(n));
        EXPECT_EQ(selector->currentIndex(), -1) << n;
        EXPECT_EQ(selector->currentText(), QString("ComboBox1")) << n;
    }
    EXPECT_EQ(window.Edit1->text(), QString("FFFFFFFF"));

    // The toggle then tries the design text's port, which does not exist here (Wine makes COM1
    // of the machine's first serial device).
    if (underWine())
        return;
    // The toggle tries the port named by the design text; the second box reports that it does not
    // exist, and the button, the port and the selector are left as if it had not been pressed.
    window.SpeedButton1->click();
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(boxes.seen()[1].caption, QString("Конфигуратор ДУ"));
    EXPECT_EQ(boxes.seen()[1].text, QString("Попытка открыть несуществующий COM-порт."));
    EXPECT_EQ(window.BComPort1->Port(), QString("COM1"));
    EXPECT_FALSE(window.BComPort1->Connected());
    EXPECT_FALSE(window.SpeedButton1->isChecked());
    EXPECT_TRUE(window.ComboBox25->isEnabled());
}

// Convert reads the global HexPair and writes HexValue: the first character gives the high nibble
// and the second the low, in either case, and any character that is not a hex digit counts as 0;
// "1x" gives 16, "x1" gives 1, and "7" alone gives 112 (7 × 16).
TEST(Convert, TwoHexCharactersInEitherCase)
{
    const std::pair<QString, int> cases[] = {
        {"AB", 171}, {"0F", 15}, {"FF", 255}, {"00", 0},   {"ab", 171}, {"fF", 255},
        {"xx", 0},   {"1x", 16}, {"x1", 1},   {"G5", 5},   {"o1", 1},   {"", 0},
        {"7", 112},  {"  ", 0},  {"Я9", 9},   {"9Я", 144},
    };
    for (const auto& [pair, value] : cases) {
        SCOPED_TRACE(pair.toStdString());
        HexPair = pair;
        // HexValue is set to -1 before each call, so a call that left it unchanged could not pass
        // for a result of 0.
        HexValue = -1;
        TForm1::Convert();
        EXPECT_EQ(HexValue, value);
    }
}

// A typed beginning is completed case-insensitively and blanks at the ends are ignored; "abc"
// begins no item, stays as typed with index -1, and the count staying 3 shows typed text is never
// inserted; the rows object reports the same index as the selector.
TEST(Selectors, TypedTextSelectsOnlyAnEqualItemAndIsNeverAdded)
{
    TForm1 window(portsOf({}));
    showActive(window);
    // A typed beginning of an item, in either case, is completed to it; a text that begins none
    // stays as typed and selects nothing.
    struct Case
    {
        QString typed;
        QString shown;
        int index;
    };
    const Case cases[] = {{"Выключение", "Выключение", 1},
                          {"Переключ", "Переключение", 2},
                          {"выключение", "Выключение", 1},
                          {"вкл", "Включение", 0},
                          {"ПЕР", "Переключение", 2},
                          {"Включение ", "Включение", 0},
                          {" Выключение", "Выключение", 1},
                          {"  Переключение  ", "Переключение", 2},
                          {"abc", "abc", -1},
                          {"Вкл", "Включение", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        window.ComboBox4->setFocus();
        window.ComboBox4->lineEdit()->selectAll();
        typeText(window.ComboBox4->lineEdit(), c.typed);
        QTest::keyClick(window.ComboBox4->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(window.ComboBox4->currentIndex(), c.index);
        EXPECT_EQ(window.ComboBox4->currentText(), c.shown);
        EXPECT_EQ(window.ComboBox4->count(), 3);
        EXPECT_EQ(window.rows().actionIndex(4), c.index);
    }
    // The completed rest is selected: the next key replaces it, and erasing it leaves the typed
    // beginning, which names no item.
    window.ComboBox4->lineEdit()->selectAll();
    // After "вкл" the completion "ючение" is left selected; Backspace removes just that part, and
    // "Вкл" alone names no item, so the index drops to -1 until "ю" completes it again.
    typeText(window.ComboBox4->lineEdit(), "вкл");
    EXPECT_EQ(window.ComboBox4->lineEdit()->selectedText(), QString("ючение"));
    QTest::keyClick(window.ComboBox4->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(window.ComboBox4->currentText(), QString("Вкл"));
    EXPECT_EQ(window.rows().actionIndex(4), -1);
    typeText(window.ComboBox4->lineEdit(), "ю");
    EXPECT_EQ(window.ComboBox4->currentText(), QString("Включение"));
    EXPECT_EQ(window.rows().actionIndex(4), 0);
    // The same keys sent to the selector itself, as the window hands them on.
    window.ComboBox4->lineEdit()->selectAll();
    // Typing into the combo box itself, rather than its line edit, must give the same completion,
    // since the window forwards such keys to the edit.
    typeText(window.ComboBox4, "Пер");
    EXPECT_EQ(window.ComboBox4->currentText(), QString("Переключение"));
    // A time typed over the list's end selects nothing, and so does the code table's index.
    window.ComboBox16->setFocus();
    window.ComboBox16->lineEdit()->selectAll();
    typeText(window.ComboBox16->lineEdit(), "17");
    EXPECT_EQ(window.rows().timeIndex(4), -1);
    window.ComboBox16->lineEdit()->selectAll();
    typeText(window.ComboBox16->lineEdit(), "16");
    EXPECT_EQ(window.rows().timeIndex(4), 15);
    window.ComboBox16->lineEdit()->selectAll();
    typeText(window.ComboBox16->lineEdit(), "1");
    EXPECT_EQ(window.ComboBox16->currentText(), QString("1"));
    EXPECT_EQ(window.rows().timeIndex(4), 0);
}

// Blanks at either end of a typed or pasted text, which the field does not show, are no part of
// the match: the item is selected and shown, and nothing says it is not selected. In both
// languages, as the items are translated.
TEST(Selectors, BlanksAtEitherEndAreNoPartOfTheMatch)
{
    // Each case builds its own window after switching language, so the items are the translated
    // ones; output 04 is set to index 1 first, so selecting item 0, 2, 6 or 15 is a visible
    // change.
    struct Case
    {
        UiLanguage language;
        int selector; // 4 the action of output 04, 16 its time
        QString typed, shown;
        int index;
    };
    const Case cases[] = {
        {UiLanguage::Russian, 4, "Включение ", "Включение", 0},
        {UiLanguage::Russian, 4, "  Переключение ", "Переключение", 2},
        {UiLanguage::Russian, 16, " 7 ", "7", 6},
        {UiLanguage::English, 4, "Switch on ", "Switch on", 0},
        {UiLanguage::English, 16, "16 ", "16", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        useLanguage(c.language);
        TForm1 window(portsOf({}));
        showActive(window);
        auto* box = window.findChild<ComboBox*>(QString("ComboBox%1").arg(c.selector));
        window.rows().setActionIndex(4, 1);
        window.rows().setTimeIndex(4, 1);
        // Pasted, as a person copies a word with the blank after it, and typed.
        for (const bool pasted : {true, false}) {
            box->setFocus();
            box->lineEdit()->selectAll();
            if (pasted) {
                QApplication::clipboard()->setText(c.typed);
                box->lineEdit()->paste();
            } else {
                typeText(box->lineEdit(), c.typed);
            }
            QTest::keyClick(box->lineEdit(), Qt::Key_Tab);
            EXPECT_EQ(box->currentIndex(), c.index);
            EXPECT_EQ(box->currentText(), c.shown);
            EXPECT_FALSE(window.marks().isMarkedUnselected(box));
            EXPECT_FALSE(window.statusText().contains(
                c.language == UiLanguage::English ? "not selected" : "не выбрано"))
                << window.statusText().toStdString();
            window.rows().setActionIndex(4, 1);
            window.rows().setTimeIndex(4, 1);
        }
        // The language goes back to Russian before the next case and the tests after it, all of
        // which expect Russian texts.
        useLanguage(UiLanguage::Russian);
    }
}

// A code that the write would refuse is marked as soon as its field is left, not while it is
// typed: the tooltip and the description say why; a code that can be sent takes the mark away
// at once. A code set while the field is not being typed in is marked at once. F9's box keeps
// its text.
TEST(Codes, ACodeTheWriteRefusesIsMarkedOnceItsFieldIsLeft)
{
    // The own accessible description is kept first, so the test can check that mending the code
    // restores it rather than leaving it empty.
    TForm1 window(portsOf({}));
    showActive(window);
    const QString ownDescription = window.Edit5->accessibleDescription();
    const std::pair<QString, QString> cases[] = {
        {"123456789", "Ошибочный код: знаков 9, а нужно 8, последние четыре — шестнадцатеричные "
                      "цифры"},
        {"", "Ошибочный код: поле пусто, а нужно 8 знаков, последние четыре — шестнадцатеричные "
             "цифры"},
        {"xxxx12G4", "Ошибочный код: последние четыре знака должны быть шестнадцатеричными "
                     "цифрами (0–9, A–F)"},
    };
    for (const auto& [code, why] : cases) {
        SCOPED_TRACE(code.toStdString());
        window.Edit5->setFocus();
        window.Edit5->selectAll();
        // Select all and Delete empty the field before typing, so the empty case really leaves it
        // blank.
        QTest::keyClick(window.Edit5, Qt::Key_Delete);
        typeText(window.Edit5, code);
        // No mark while typing, a mark once Tab leaves the field, and the tooltip and accessible
        // description both carry the reason.
        EXPECT_FALSE(window.marks().isMarkedBadCode(window.Edit5));
        QTest::keyClick(window.Edit5, Qt::Key_Tab);
        EXPECT_TRUE(window.marks().isMarkedBadCode(window.Edit5));
        EXPECT_EQ(window.Edit5->toolTip(), why);
        EXPECT_EQ(window.Edit5->accessibleDescription(), why);
        // Mended: the mark goes with the key that makes the code one the write sends.
        window.Edit5->setFocus();
        window.Edit5->selectAll();
        typeText(window.Edit5, "xxxx12AB");
        EXPECT_FALSE(window.marks().isMarkedBadCode(window.Edit5));
        EXPECT_EQ(window.Edit5->toolTip(), QString());
        EXPECT_EQ(window.Edit5->accessibleDescription(), ownDescription);
    }
    window.Edit1->setFocus();
    // Row 9 is set from outside while Edit1 has the focus, so Edit9 is marked at once with no
    // leaving needed.
    window.rows().setCodeText(9, U"xxxx12A");
    EXPECT_TRUE(window.marks().isMarkedBadCode(window.Edit9));
    EXPECT_FALSE(window.marks().isMarkedBadCode(window.Edit12)); // blank, but never left

    // The test line takes the port's place, so opening it succeeds without hardware and every byte
    // the write would send is kept in the line's state for checking.
    TestLine::Made line = TestLine::make();
    window.BComPort1->setLine(std::move(line.line));
    window.SpeedButton1->click();
    ASSERT_TRUE(window.BComPort1->Connected());
    Boxes boxes({}, &window);
    // With a bad code in row 9 the write shows its refusal box, and the line records no byte at
    // all.
    window.SpeedButton3->click();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.first().text, QString("Отсутствуют или ошибочные данные для отправки"));
    EXPECT_EQ(boxes.first().caption, QString("Отправка данных в контроллер"));
    EXPECT_TRUE(line.state->written.empty());
}

// A selector left on a text that names no item is written as the nothing selected it is
// (FF for an action, 00 for a time), and says so: its own mark, its tooltip and description,
// and one status line naming the output.
TEST(Selectors, ATextThatNamesNoItemIsMarkedAndToldBeforeItIsWritten)
{
    // Selectors left on text that names no item: the action is written as FF and the time as 00,
    // each with its own mark, tooltip, accessible description and a status line naming the output.
    TForm1 window(portsOf({}));
    showActive(window);
    const QString ownDescription = window.ComboBox4->accessibleDescription();
    const QString action = "Не выбрано: будет записано как FF — выход не действует";
    const QString time = "Не выбрано: будет записано как 00 — время вне списка 1–16";

    window.ComboBox4->setFocus();
    window.ComboBox4->lineEdit()->selectAll();
    typeText(window.ComboBox4->lineEdit(), "abc");
    // While typing, no mark yet.
    EXPECT_FALSE(window.marks().isMarkedUnselected(window.ComboBox4));
    QTest::keyClick(window.ComboBox4->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(window.marks().isMarkedUnselected(window.ComboBox4));
    // The unselected mark is separate from the general mark: isMarked stays false for a selector
    // that is only unselected.
    EXPECT_FALSE(window.marks().isMarked(window.ComboBox4));
    EXPECT_EQ(window.ComboBox4->toolTip(), action);
    EXPECT_EQ(window.ComboBox4->accessibleDescription(), action);
    EXPECT_EQ(window.statusText(), QString("Выход 04: действие не выбрано, будет записано как FF"));

    // ComboBox17 is output 05's time; "20" lies outside 1–16 and is ended by moving the focus, not
    // by Return.
    window.ComboBox17->setFocus();
    window.ComboBox17->lineEdit()->selectAll();
    typeText(window.ComboBox17->lineEdit(), "20");
    window.Edit1->setFocus(); // leaving the field ends the typing too
    EXPECT_TRUE(window.marks().isMarkedUnselected(window.ComboBox17));
    EXPECT_EQ(window.ComboBox17->toolTip(), time);
    EXPECT_EQ(window.statusText(), QString("Выход 05: время не выбрано, будет записано как 00"));

    // The write sends no selection, as the rows hold it.
    TestLine::Made line = TestLine::make();
    window.BComPort1->setLine(std::move(line.line));
    window.SpeedButton1->click();
    ASSERT_TRUE(window.BComPort1->Connected());
    {
        // The boxes object answers "Да" to the confirmation and goes out of scope before the frame
        // is checked, so nothing more is answered afterwards.
        Boxes boxes([](const SeenBox&) { return QString("Да"); }, &window);
        window.SpeedButton3->click();
    }
    // One whole frame is written, with byte FF at output 04's action offset and 00 at output 05's
    // time offset, and the mark survives the write.
    ASSERT_EQ(line.state->written.size(), rc::FrameLength);
    EXPECT_EQ(std::uint8_t(line.state->written[rc::actionOffset(4)]), 0xFF);
    EXPECT_EQ(std::uint8_t(line.state->written[rc::timeOffset(5)]), 0x00);
    EXPECT_TRUE(window.marks().isMarkedUnselected(window.ComboBox4));

    // An item chosen takes the mark away and gives the control its own description back.
    window.ComboBox4->setCurrentIndex(1);
    EXPECT_FALSE(window.marks().isMarkedUnselected(window.ComboBox4));
    EXPECT_EQ(window.ComboBox4->toolTip(), QString());
    EXPECT_EQ(window.ComboBox4->accessibleDescription(), ownDescription);
    // A received byte outside the list leaves the selector empty: marked too.
    window.rows().setTimeIndex(6, 20);
    EXPECT_TRUE(window.marks().isMarkedUnselected(window.ComboBox18));
    window.rows().setTimeIndex(6, 2);
    EXPECT_FALSE(window.marks().isMarkedUnselected(window.ComboBox18));
}

// The comparison's tooltip names a receiver's "nothing selected" byte as such.
TEST(Selectors, TheReceiversNoSelectionIsNamedInTheComparisonsTooltip)
{
    TForm1 window(portsOf({}));
    struct Case
    {
        std::uint8_t action, time;
        QString actionSaid, timeSaid;
    };
    // Stored action FF and time 00 are named as no selection, a value outside the lists (action 7,
    // time 17) as outside the list, and values inside as the item: action 1 is "Выключение", the
    // second action item, and time 16 is shown as 16.
    const Case cases[] = {
        {0xFF, 0x00, "В приёмнике: не выбрано (FF)", "В приёмнике: не выбрано (00)"},
        {7, 17, "В приёмнике: 7 (вне списка)", "В приёмнике: 17 (вне списка)"},
        {1, 16, "В приёмнике: Выключение", "В приёмнике: 16"},
    };
    for (const Case& c : cases) {
        rc::OutputComparison output;
        output.output = 2;
        output.stored.action = c.action;
        output.stored.time = c.time;
        EXPECT_EQ("В приёмнике: " + window.marks().heldValue(output, rc::RowField::Action),
                  c.actionSaid);
        EXPECT_EQ("В приёмнике: " + window.marks().heldValue(output, rc::RowField::Time),
                  c.timeSaid);
    }
}

// Starting from Edit1, 37 Tab presses visit Edit2 to Edit12, ComboBox1 to ComboBox25 (actions,
// times, then the port) and wrap back to Edit1; the buttons take no part, as their focus policy is
// NoFocus.
TEST(Focus, TabOrderRunsThroughCodesActionsTimesPortAndWraps)
{
    TForm1 window(portsOf({"COM1"}));
    showActive(window);
    ASSERT_EQ(QApplication::focusWidget(), window.Edit1);
    QStringList expected;
    for (int n = 2; n <= 12; ++n)
        expected << QString("Edit%1").arg(n);
    for (int n = 1; n <= 25; ++n)
        expected << QString("ComboBox%1").arg(n);
    expected << "Edit1";
    for (const QString& name : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // An editable selector's edit field is part of the selector.
        if (qobject_cast<QLineEdit*>(focused) && qobject_cast<QComboBox*>(focused->parentWidget()))
            focused = focused->parentWidget();
        EXPECT_EQ(focused->objectName(), name);
    }
}

// Read and write with the port closed each give an unowned, non-modal information box that leaves
// the window usable.
TEST(Boxes, ClosedPortBoxesAreUnownedAndLeaveTheWindowUsable)
{
    TForm1 window(portsOf({}));
    window.show();
    struct Case
    {
        QToolButton* button;
        QString text;
        QString caption;
    };
    const Case cases[] = {
        {window.SpeedButton2, "Откройте порт для приёма данных", "Приём данных в конфигуратор"},
        {window.SpeedButton3, "Откройте порт для отправки данных", "Отправка данных в контроллер"},
    };
    for (const Case& c : cases) {
        // Two bytes are put in the global receive buffer first; it must be empty after the click,
        // so even the refused read and write clear what was received.
        RxBuffer = "\x31\x12";
        Boxes boxes({}, &window);
        c.button->click();
        ASSERT_EQ(boxes.seen().size(), 1u);
        const SeenBox box = boxes.first();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, c.caption);
        EXPECT_EQ(box.icon, QMessageBox::Information);
        EXPECT_EQ(box.buttons, QStringList{"ОК"});
        EXPECT_FALSE(box.owned);
        EXPECT_EQ(box.modality, Qt::NonModal);
        EXPECT_TRUE(box.windowUsable);
        EXPECT_TRUE(RxBuffer.empty());
    }
}

#ifdef Q_OS_WIN
// A box opening over the window and closing again changes the window's activation twice; the
// rows must not be repainted for it, or the write after "Да" waits for all of them under Wine.
TEST(Boxes, TheWindowsActivationChangingRepaintsNoRow)
{
    // On Windows, a filter counts paint events of one code field and one time selector while the
    // window is deactivated and activated, as a box opening and closing does; the count must stay
    // 0.
    TForm1 window(portsOf({}));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    struct PaintCount : QObject
    {
        int paints = 0;
        // Returning false lets each event go on to the widget; the filter only counts, adding 1
        // for each Paint.
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } count;
    for (QWidget* row :
         {static_cast<QWidget*>(window.Edit7), static_cast<QWidget*>(window.ComboBox13)})
        row->installEventFilter(&count);
    for (const QEvent::Type type : {QEvent::WindowDeactivate, QEvent::WindowActivate}) {
        QEvent change(type);
        QCoreApplication::sendEvent(&window, &change);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(count.paints, 0);
    // The look is kept when the system's palette changes, as between a light and a dark theme.
    const QPalette original = QApplication::palette();
    // Only the active Base colour is changed, yet the window's inactive Base must follow it too;
    // the original palette is restored so later tests keep the usual look.
    QPalette dark = original;
    dark.setColor(QPalette::Active, QPalette::Base, Qt::black);
    QApplication::setPalette(dark);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.palette().color(QPalette::Active, QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(window.palette().color(QPalette::Inactive, QPalette::Base), QColor(Qt::black));
    QApplication::setPalette(original);
}
#endif

// The about box's text is split at line breaks into exactly seven lines, and the fixed lines are
// checked by index, the last ending with the country.
TEST(Boxes, AboutBoxHasSevenLinesNoIconNoOwner)
{
    TForm1 window(portsOf({}));
    window.show();
    Boxes boxes({}, &window);
    window.SpeedButton4->click();
    ASSERT_EQ(boxes.seen().size(), 1u);
    const SeenBox box = boxes.first();
    EXPECT_EQ(box.caption, QString("От автора"));
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, QStringList{"ОК"});
    EXPECT_FALSE(box.owned);
    EXPECT_TRUE(box.windowUsable);
    const QStringList lines = box.text.split('\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[4], QString("Разработчики rc-configurator"));
    EXPECT_EQ(lines[5], QString("rc-configurator@example.org"));
    EXPECT_TRUE(lines[0].contains("GNU GPL"));
    EXPECT_TRUE(lines[6].endsWith(", Россия"));
    EXPECT_TRUE(lines[6].contains("2026"));
}

// The confirmation answers IDYES only for "Да" or Return; "Нет", Escape and closing all give IDNO;
// the box is owned, window-modal with "Да" as default, and the window cannot be used while it is
// up.
TEST(Boxes, ConfirmationAnswersYesOnlyByYesOrEnter)
{
    // The box itself: owned, modal to the window, "Да" by default, Escape and closing answer
    // "Нет".
    TForm1 window(portsOf({}));
    window.show();
    const std::pair<QString, int> cases[] = {
        {"Да", IDYES}, {"Return", IDYES}, {"Нет", IDNO}, {"Escape", IDNO}, {"Close", IDNO}};
    for (const auto& [answer, expected] : cases) {
        SCOPED_TRACE(answer.toStdString());
        Boxes boxes([&](const SeenBox&) { return answer; }, &window);
        const int result = MessageBoxA(&window, "Обновить настройки в контроллере?", "Внимание!",
                                       MB_YESNO | MB_ICONWARNING);
        EXPECT_EQ(result, expected);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.first().buttons, (QStringList{"Да", "Нет"}));
        EXPECT_EQ(boxes.first().defaultButton, QString("Да"));
        EXPECT_EQ(boxes.first().icon, QMessageBox::Warning);
        EXPECT_TRUE(boxes.first().owned);
        EXPECT_EQ(boxes.first().modality, Qt::WindowModal);
        EXPECT_FALSE(boxes.first().windowUsable);
    }
}

// With the port closed the exit button hides the window at once, with no question asked.
TEST(Exit, WithThePortClosedTheWindowCloses)
{
    TForm1 window(portsOf({}));
    window.show();
    Boxes boxes;
    window.SpeedButton5->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(boxes.seen().empty());
}
