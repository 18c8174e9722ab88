// Nothing the person typed is lost to one press: leaving with rows that are in neither the
// receiver nor a file asks first, and every change of the rows can be taken back with Ctrl+Z and
// done again with Ctrl+Shift+Z or Ctrl+Y, from any control.
#include "SimWindow.h"

#include "TableFile.h"
#include "TableUndo.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

const QString Leave = "Таблица изменена и не записана ни в приёмник, ни в файл. Выйти без записи?";

QLineEdit* codeField(TForm1& window, int n)
{
    return window.findChild<QLineEdit*>(QString("Edit%1").arg(n));
}

// Types code into output n's field, as a person does: the old text selected first.
void typeCode(TForm1& window, int n, const QString& code)
{
    QLineEdit* field = codeField(window, n);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, code);
}

QStringList codes(TForm1& window)
{
    QStringList texts;
    for (int n = 1; n <= 12; ++n)
        texts << codeField(window, n)->text();
    return texts;
}

// Twelve codes typed, none of them the start rows' or the simulator's; the focus left in
// output 12's field.
QStringList typeTwelveCodes(TForm1& window)
{
    QStringList typed;
    for (int n = 1; n <= 12; ++n) {
        typed << QString("xxxx%1C3").arg(n, 2, 10, QChar('0'));
        typeCode(window, n, typed.back());
    }
    return typed;
}

class Keep : public SimWindow
{
protected:
    // The window shown with its port open; every file dialog answers with file.
    void startWithTableFile()
    {
        start();
        window->chooseTableFile = [this](QWidget*, TableFileChoice, const QString&) {
            return file;
        };
        showActive();
        openPort();
    }

    // Runs the program's message loop, as the program does, with act its first event: the loop's
    // exit status, 1 when it has not ended within the deadline.
    static int exitStatusAfter(const std::function<void()>& act)
    {
        QTimer::singleShot(0, qApp, act);
        QTimer safety; // a program that does not end fails instead of hanging
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        safety.start(Deadline);
        const int status = QApplication::exec();
        // The last window's close also posted a quit of its own; left queued, it would end the
        // next test's boxes as soon as they open.
        QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
        return status;
    }

    QTemporaryDir dir;
    const QString file = dir.filePath("t.rctable");
};

TEST_F(Keep, ExitWithTypedCodesAsksAndNoKeepsTheWindowAndYesEndsTheProgram)
{
    start();
    showActive();
    openPort();
    const QStringList typed = typeTwelveCodes(*window);
    ASSERT_EQ(codes(*window), typed);

    // Exit, Enter on the box (its default), and the window's close button: each keeps all.
    const char* const ways[] = {"Exit", "Return", "Close"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        const QString answer = way == QString("Return") ? "Return" : "Нет";
        Boxes boxes([&](const SeenBox&) { return answer; }, window.get());
        if (way == QString("Close"))
            window->close();
        else
            window->SpeedButton5->click();
        ASSERT_EQ(boxes.seen().size(), 1u);
        const SeenBox box = boxes.first();
        EXPECT_EQ(box.caption, QString("Конфигуратор ДУ"));
        EXPECT_EQ(box.text, Leave);
        EXPECT_EQ(box.icon, QMessageBox::Question);
        EXPECT_EQ(box.buttons, (QStringList{"Да", "Нет"}));
        EXPECT_EQ(box.defaultButton, QString("Нет"));
        EXPECT_TRUE(box.owned);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(codes(*window), typed);
        EXPECT_TRUE(window->BComPort1->Connected());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window->Edit12; },
                                    Deadline));
    }

    // "Да": the port closes and the program ends, its message loop left with status 0; the
    // close that follows asks nothing more.
    Boxes boxes([](const SeenBox&) { return QString("Да"); }, window.get());
    EXPECT_EQ(exitStatusAfter([this] { window->SpeedButton5->click(); }), 0);
    EXPECT_EQ(boxes.seen().size(), 1u);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->BComPort1->Connected());
}

#ifdef Q_OS_WIN
// The end of the desktop session closes the window with typed codes and no box holds it up:
// Windows asks each window whether the session may end, then tells it that it does.
TEST_F(Keep, TheSessionsEndClosesTheWindowWithoutABox)
{
    start();
    showActive();
    typeTwelveCodes(*window);
    ASSERT_TRUE(window->undo().unkept());
    Boxes boxes([](const SeenBox&) { return QString("Нет"); }, window.get());
    const auto handle = reinterpret_cast<HWND>(window->winId());
    LRESULT mayEnd = FALSE;
    EXPECT_EQ(exitStatusAfter([&] {
                  mayEnd = ::SendMessageW(handle, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
                  ::SendMessageW(handle, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
              }),
              0);
    EXPECT_EQ(mayEnd, TRUE);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(boxes.seen().empty()) << boxes.first().text.toStdString();
}
#endif

// Rows that are the start rows again, or that the receiver or a file holds, are no one's loss.
TEST_F(Keep, RowsKeptSomewhereLeaveWithoutAQuestion)
{
    startWithTableFile();
    const auto answered = [&](const std::function<void()>& act) {
        act();
        Boxes boxes([](const SeenBox&) { return QString("Нет"); }, window.get());
        window->close();
        const bool asked = !boxes.seen().empty();
        window->show();
        return asked;
    };
    EXPECT_TRUE(answered([&] { typeCode(*window, 3, "xxxx1234"); }));
    EXPECT_FALSE(answered([&] { typeCode(*window, 3, "FFFFFFFF"); })); // typed back
    EXPECT_FALSE(answered([&] {
        typeCode(*window, 3, "xxxx1234");
        window->MenuItem1->trigger(); // saved
    }));
    EXPECT_TRUE(answered([&] { window->rows().setActionIndex(5, 2); }));
    EXPECT_FALSE(answered([&] {
        Boxes yes([](const SeenBox&) { return QString("Да"); }, window.get());
        window->SpeedButton3->click(); // written
        ASSERT_TRUE(sim->waitForLine("< write", Deadline));
    }));
    EXPECT_FALSE(answered([&] {
        window->SpeedButton2->click(); // what the receiver holds
        ASSERT_TRUE(waitForStatus("Настройки считаны из приёмника"));
    }));
    EXPECT_FALSE(answered([&] { window->MenuItem2->trigger(); })); // the file loaded
}

// F5 by mistake after typing: Ctrl+Z brings the typed codes back, Ctrl+Y the read again; a field
// being typed in takes back its typing first; a load is a step too.
TEST_F(Keep, AReadAfterTypingIsTakenBackWithCtrlZAndDoneAgainWithCtrlY)
{
    startWithTableFile();
    const QStringList typed = typeTwelveCodes(*window);
    // The read replaces rows kept nowhere: the status line says so, and how to get them back.
    window->SpeedButton2->click();
    ASSERT_TRUE(waitForStatus("Настройки считаны; прежние строки не сохранены — Ctrl+Z вернёт их"));
    const QStringList read = codes(*window);
    ASSERT_EQ(read.value(0), QString("xxxxA111"));

    struct Key
    {
        QKeyCombination key;
        QString status;
        QStringList rows;
        bool unkept;
    };
    const Key keys[] = {
        {Qt::CTRL | Qt::Key_Z, "Отменено: считывание из приёмника", typed, true},
        {Qt::CTRL | Qt::Key_Y, "Повторено: считывание из приёмника", read, false},
        {Qt::CTRL | Qt::Key_Z, "Отменено: считывание из приёмника", typed, true},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, "Повторено: считывание из приёмника", read, false},
    };
    QWidget* const from[] = {window->Edit5, window->ComboBox20, window->ComboBox9, window.get()};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(i);
        from[i]->setFocus();
        QTest::keyClick(QApplication::focusWidget(), keys[i].key.key(),
                        keys[i].key.keyboardModifiers());
        EXPECT_EQ(status(), keys[i].status);
        EXPECT_EQ(codes(*window), keys[i].rows);
        EXPECT_EQ(window->undo().unkept(), keys[i].unkept);
    }

    // The field's typing first, taken back as a step of its own, then the table's step: the
    // twelfth code typed.
    QLineEdit* field = window->Edit2;
    field->setFocus();
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Backspace);
    ASSERT_EQ(field->text(), QString("xxxxA22"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString("xxxxA222"));
    EXPECT_EQ(status(), QString("Отменено: правка кода выхода 02"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(codes(*window), typed);

    // A file loaded is a step named by the file; the field's edit a step of its own.
    {
        rc::Table table = rc::tableOf(window->rows());
        table[0].code = U"xxxx0F11";
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(rc::formatTable(table).value));
    }
    window->MenuItem2->trigger();
    EXPECT_EQ(window->Edit1->text(), QString("xxxx0F11"));
    QTest::keyClick(window->Edit3, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(status(), QString("Отменено: загрузка таблицы из файла t.rctable"));
    EXPECT_EQ(window->Edit1->text(), typed[0]);
    QTest::keyClick(window->Edit3, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(status(), QString("Повторено: загрузка таблицы из файла t.rctable"));
    EXPECT_FALSE(window->undo().unkept());
    typeCode(*window, 4, "xxxx4444");
    window->Edit5->setFocus(); // the edit ends as the focus leaves
    QTest::keyClick(window->Edit5, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(status(), QString("Отменено: правка кода выхода 04"));
    EXPECT_EQ(window->Edit4->text(), typed[3]);

    // Rows that a file or the receiver holds are not lost to a read: it says only that it read.
    window->SpeedButton2->click();
    ASSERT_TRUE(waitForStatus("Настройки считаны из приёмника"));
    typeCode(*window, 4, "xxxx4444");
    window->SpeedButton2->click();
    ASSERT_TRUE(waitForStatus("Настройки считаны; прежние строки не сохранены — Ctrl+Z вернёт их"));
    window->SpeedButton2->click();
    ASSERT_TRUE(waitForStatus("Настройки считаны из приёмника"));
    EXPECT_EQ(codes(*window), read);
}

} // namespace
