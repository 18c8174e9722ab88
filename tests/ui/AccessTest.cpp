// Names for screen readers, what the status line tells them, and the interface's language.
#include "Announcements.h"
#include "Boxes.h"
#include "SimWindow.h"

#include "ComboBox.h"
#include "Compare.h"
#include "Language.h"
#include "RowMarks.h"
#include "StartUp.h"
#include "TableFile.h"
#include "TableFileDialog.h"
#include "TableFiles.h"
#include "Unit1.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The application set up in a language for one test, as the program starts; Russian again
// afterwards, as the tests start.
struct InLanguage
{
    // The destructor sets Russian back even when an ASSERT leaves the test early, so later tests
    // start as they expect.
    explicit InLanguage(UiLanguage language) { setUpApplication(language); }
    ~InLanguage() { setUpApplication(UiLanguage::Russian); }
};

} // namespace

using Told = SimWindow;

TEST(ScreenReader, EveryControlIsNamedByItsRowAndColumn)
{
    TForm1 window(noPorts());
    // Row n has its code field EditN, its action ComboBoxN and its time ComboBox(n+12). The name
    // is the row's two-digit number, then the column: n = 3 gives "Выход 03, Код кнопки" for
    // Edit3.
    for (int n = 1; n <= 12; ++n) {
        const QString row = QStringLiteral("Выход %1, ").arg(n, 2, 10, QLatin1Char('0'));
        const std::pair<QString, QString> controls[] = {
            {QString("Edit%1").arg(n), row + "Код кнопки"},
            {QString("ComboBox%1").arg(n), row + "Действие"},
            {QString("ComboBox%1").arg(n + 12), row + "Время"},
        };
        for (const auto& [name, said] : controls) {
            SCOPED_TRACE(name.toStdString());
            QWidget* control = window.findChild<QWidget*>(name);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(accessible(control, QAccessible::Name), said);
            EXPECT_FALSE(accessible(control, QAccessible::Description).isEmpty());
        }
    }
    // The selector is named by what it is, not by its current item.
    EXPECT_EQ(accessible(window.ComboBox3, QAccessible::Value), QString("Включение"));
    EXPECT_EQ(accessible(window.ComboBox25, QAccessible::Name), QString("Выбор порта"));
    EXPECT_FALSE(accessible(window.ComboBox25, QAccessible::Description).isEmpty());
    for (QToolButton* button : toolButtons(window)) {
        // Each tool button is named by its tooltip and must also carry a description.
        EXPECT_EQ(accessible(button, QAccessible::Name), button->toolTip());
        EXPECT_FALSE(accessible(button, QAccessible::Description).isEmpty());
    }
    EXPECT_EQ(accessible(&window, QAccessible::Name), QString("Конфигуратор приёмника ДУ"));
    // The window itself reads as a window, with the program's title as its name.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&window)->role(), QAccessible::Window);
    // A label points at its code field.
    EXPECT_EQ(window.Label3->buddy(), window.Edit3);
}

TEST(ScreenReader, AMarkedControlTellsWhatTheReceiverHolds)
{
    TForm1 window(noPorts());
    const QString ownDescription = accessible(window.Edit6, QAccessible::Description);
    // The receiver differs from the start rows in output 6's code and action.
    rc::Bytes reply(1, static_cast<char>(rc::FrameLength));
    // A reply of a length byte, then four bytes per output. Every output but 6 carries the same
    // group, so after the comparison only row 6's code and action are marked.
    for (int n = 1; n <= 12; ++n)
        reply += n == 6 ? std::string("\xA6\x66\x01\x01", 4) : std::string("\xFF\xFF\x00\x01", 4);
    window.marks().show(rc::compareWithReply(rc::tableOf(window.rows()), reply));
    struct Heard
    {
        QWidget* control;
        QString name, value, description;
    };
    // Marked fields tell the receiver's value and the F7 key; the time, which agrees, keeps its
    // plain range description.
    const Heard heard[] = {
        {window.Edit6, "Выход 06, Код кнопки", "FFFFFFFF",
         "В приёмнике: xxxxA666\nF7 — взять из приёмника"},
        {window.ComboBox6, "Выход 06, Действие", "Включение",
         "В приёмнике: Выключение\nF7 — взять из приёмника"},
        {window.ComboBox18, "Выход 06, Время", "1", "Время от 1 до 16"},
    };
    for (const Heard& h : heard) {
        SCOPED_TRACE(h.control->objectName().toStdString());
        EXPECT_EQ(accessible(h.control, QAccessible::Name), h.name);
        EXPECT_EQ(accessible(h.control, QAccessible::Value), h.value);
        EXPECT_EQ(accessible(h.control, QAccessible::Description), h.description);
    }
    // Typing the code the receiver holds makes the field agree, so its description falls back to
    // the unmarked one read at the start.
    window.Edit6->setText("xxxxA666");
    EXPECT_EQ(accessible(window.Edit6, QAccessible::Description), ownDescription);
}

TEST(ScreenReader, MessageBoxesReadTheirText)
{
    TForm1 window(noPorts());
    window.show();
    QString name, description;
    // The handler runs when a box is seen: it reads the visible message box's name and description
    // from the accessibility layer, then answers with the button text "ОК".
    Boxes boxes(
        [&](const SeenBox&) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    name = accessible(box, QAccessible::Name);
                    description = accessible(box, QAccessible::Description);
                }
            return QString("ОК");
        },
        &window);
    // Reading with no port open raises exactly one box.
    window.SpeedButton2->click();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(name, QString("Приём данных в конфигуратор"));
    EXPECT_EQ(description, QString("Откройте порт для приёма данных"));
}

TEST(ScreenReader, TheStatusLineTellsEachChange)
{
    TForm1 window(noPorts());
    window.show();
    // The status text sits in a QLabel named StatusText, whose accessible name follows
    // statusText().
    auto* line = window.StatusBar1->findChild<QLabel*>("StatusText");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(accessible(line, QAccessible::Name), window.statusText());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(line)->role(), QAccessible::StaticText);
    const Announcements told;
    // Announcements hears only when an accessibility bus is running; the test fails rather than
    // pass without hearing anything.
    ASSERT_TRUE(told.listening()) << "no accessibility bus: run under screen-reader-session";
    // Boxes answers the message boxes that both clicks raise with the port closed, so each click
    // returns.
    Boxes boxes({}, &window);
    window.SpeedButton2->click();
    window.SpeedButton3->click(); // the same words again are told again
    EXPECT_EQ(told.namesOf("StatusText"),
              QStringList({"Порт не открыт: в приёмник ничего не отправлено",
                           "Порт не открыт: в приёмник ничего не отправлено"}));
    EXPECT_EQ(accessible(line, QAccessible::Name), window.statusText());
}

TEST_F(Told, EachStepOfASessionAsItHappens)
{
    start();
    showActive();
    // Edit5 has the focus, so the code learned later is taken into output 05.
    window->Edit5->setFocus();
    const Announcements told;
    ASSERT_TRUE(told.listening()) << "no accessibility bus: run under screen-reader-session";

    window->SpeedButton1->click();
    // SpeedButton1 opens the simulator's port, and everything after this needs it connected.
    ASSERT_TRUE(window->BComPort1->Connected());
    window->SpeedButton2->click();
    ASSERT_TRUE(waitForStatus("Настройки считаны из приёмника"));
    sim->command("code 12AB00FF");
    ASSERT_TRUE(waitForStatus("Код 12AB00FF принят в выход 05"));
    // A read over the learned code, which was kept nowhere, says so; the same words again are
    // told again.
    window->ComboBox20->setFocus();
    // With the focus on ComboBox20 no code field is chosen, which the second learned code's status
    // reports.
    window->SpeedButton2->click();
    const QString readOverCode =
        "Настройки считаны; прежние строки не сохранены — Ctrl+Z вернёт их";
    ASSERT_TRUE(waitForStatus(readOverCode));
    window->SpeedButton2->click();
    // Counting announcements, rather than reading the status, shows that the repeated "Настройки
    // считаны из приёмника" was told a second time.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return told.namesOf("StatusText").count("Настройки считаны из приёмника") == 2; },
        Deadline));
    sim->command("code 00000007");
    ASSERT_TRUE(waitForStatus("Код 00000007 принят, но поле кода не выбрано"));

    // The port lost: the error box reads its text, and the status line tells it too.
    Boxes boxes;
    // Killing the simulator makes the port vanish; waitFor(1) waits for the error box that
    // follows.
    sim->kill();
    ASSERT_TRUE(boxes.waitFor(1));

    const QStringList names = told.namesOf("StatusText");
    const QString port = sim->path();
    // Every read announces its request before its result, and opening names the port by the
    // simulator's path, so the list holds ten announcements in this order.
    const QStringList expected = {
        "Порт " + port + " открыт",
        "Запрос настроек отправлен, ждём ответа приёмника",
        "Настройки считаны из приёмника",
        "Код 12AB00FF принят в выход 05",
        "Запрос настроек отправлен, ждём ответа приёмника",
        readOverCode,
        "Запрос настроек отправлен, ждём ответа приёмника",
        "Настройки считаны из приёмника",
        "Код 00000007 принят, но поле кода не выбрано",
        "Сбой: связь с портом потеряна",
    };
    EXPECT_EQ(names, expected);
    // The last announcement is also what the status shows at the end.
    EXPECT_EQ(names.last(), status());
}

TEST(Language, EnglishOnlyWhenTheFirstInterfaceLanguageIsEnglish)
{
    // Only the first preferred language counts: "en-US","ru-RU" gives English and "ru-RU","en-US"
    // gives Russian. Any other first language, "C" or an empty list falls back to Russian.
    const std::pair<QStringList, UiLanguage> cases[] = {
        {{"en-GB"}, UiLanguage::English},
        {{"en"}, UiLanguage::English},
        {{"en-US", "ru-RU"}, UiLanguage::English},
        {{"ru-RU", "en-US"}, UiLanguage::Russian},
        {{"de-DE", "en-GB"}, UiLanguage::Russian},
        {{"uk-UA"}, UiLanguage::Russian},
        {{"C"}, UiLanguage::Russian},
        {{}, UiLanguage::Russian},
    };
    for (const auto& [languages, expected] : cases) {
        SCOPED_TRACE(languages.join(',').toStdString());
        EXPECT_EQ(uiLanguageFor(languages), expected);
    }
}

// Runs in the Russian set-up the tests start with, so Qt's own context menu and dialog buttons
// must come translated.
TEST(Language, QtsOwnTextsAreRussianInTheRussianWindow)
{
    QLineEdit field;
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    // Each text is followed by its key ("В&ставить\tCtrl+V").
    const QString menuTexts = texts.join('|');
    EXPECT_TRUE(menuTexts.contains("&Отменить действие\t")) << menuTexts.toStdString();
    EXPECT_TRUE(menuTexts.contains("В&ставить\t")) << menuTexts.toStdString();

    QFileDialog dialog;
    // Qt's own dialog is forced, so its button box is a child widget that findChild can reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QString("Отмена"));
}

TEST(Language, TheEnglishWindow)
{
    // Set up before the window is made, so the window is built in English.
    const InLanguage english(UiLanguage::English);
    TForm1 window(noPorts());
    window.show();
    EXPECT_EQ(QApplication::applicationName(), QString("RC Configurator"));
    EXPECT_EQ(window.windowTitle(), QString("Remote-control receiver configurator"));
    EXPECT_EQ(window.Label3->text(), QString("Out 03"));
    EXPECT_EQ(window.GroupBox1->title(), QString("Button code"));
    EXPECT_EQ(window.ComboBox1->itemText(2), QString("Toggle"));
    EXPECT_EQ(window.SpeedButton2->toolTip(), QString("Read settings from the receiver"));
    EXPECT_EQ(accessible(window.ComboBox15, QAccessible::Name), QString("Output 03, Time"));
    EXPECT_EQ(window.statusText(), QString("Port closed: choose a port and open it"));

    Boxes boxes({}, &window);
    window.SpeedButton3->click();
    // With the port closed, sending raises one box, told in English with an English OK.
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.first().caption, QString("Sending data to the controller"));
    EXPECT_EQ(boxes.first().text, QString("Open the port to send data"));
    EXPECT_EQ(boxes.first().buttons, QStringList{"OK"});

    // SpeedButton4 shows the About box, whose text has seven lines; only the fifth and seventh are
    // checked here.
    window.SpeedButton4->click();
    ASSERT_EQ(boxes.seen().size(), 2u);
    EXPECT_EQ(boxes.seen()[1].caption, QString("About"));
    const QStringList about = boxes.seen()[1].text.split('\n');
    ASSERT_EQ(about.size(), 7);
    EXPECT_EQ(about[4], QString("The rc-configurator developers"));
    EXPECT_TRUE(about[6].endsWith(", Russia")) << about[6].toStdString();

    // Qt's own texts are its English ones.
    QLineEdit field;
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    // Only the first five characters are compared, since the key follows the text after a tab.
    EXPECT_EQ(menu->actions().value(0)->text().left(5), QString("&Undo"));
}

TEST(Language, TheTableFileKeepsItsWordsInEnglish)
{
    const InLanguage english(UiLanguage::English);
    TForm1 window(noPorts());
    window.show();
    QTemporaryDir dir;
    const QString path = dir.filePath("t.rctable");
    // The file chooser is replaced, so the test names the file and no dialog opens.
    window.chooseTableFile = [&](QWidget*, TableFileChoice, const QString&) { return path; };
    // Item 2 of output 02's action selector is the toggle, saved below under its Russian word.
    window.ComboBox2->setItemIndex(2);
    // MenuItem1 saves the table; the English interface does not change the words the file is
    // written in.
    window.MenuItem1->trigger();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("\n02 FFFFFFFF Переключение 1\n")) << text.toStdString();
    file.close();

    // A refusal is told in English, the file's own words as they stand.
    QFile bad(path);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Putting the English word in the file makes the load refuse it.
    bad.write(text.toUtf8().replace("Переключение", "Toggle"));
    bad.close();
    Boxes boxes({}, &window);
    // MenuItem2 loads the file; the refusal names the line and the output and quotes the word as
    // the file has it.
    window.MenuItem2->trigger();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.first().text, QString("Line 3 (output 02): unknown action \u201cToggle\u201d"));
    EXPECT_EQ(boxes.first().caption, QString("Loading a table"));
}
