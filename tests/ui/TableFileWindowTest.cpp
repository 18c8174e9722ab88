// Saving and loading the table through the window: a round trip that leaves the bytes of a Write
// as they were, bad files refused with the line named and nothing changed, saves that never
// leave half a file, a file dropped on the window, and the settings sheet saved from the menu.
#include "SimWindow.h"

#include "ComboBox.h"
#include "Language.h"
#include "Messages.h"
#include "TableFileDialog.h"
#include "TableFiles.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <thread>

#ifndef Q_OS_WIN
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Stands in for the file dialog: answers with path and records what was asked.
struct FakeDialog
{
    QString path;
    std::vector<TableFileChoice> asked;
    QStringList suggested;

    TableFileDialog dialog()
    {
        return [this](QWidget*, TableFileChoice choice, const QString& suggestion) {
            asked.push_back(choice);
            suggested << suggestion;
            return path;
        };
    }
};

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList entriesOf(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Rows that differ from the start values everywhere, one with nothing selected.
void setDistinctRows(rc::RowAccess& rows)
{
    for (int n = 1; n <= 12; ++n) {
        rows.setCodeText(n, QString("xxxx%1A5").arg(n, 2, 10, QChar('0')).toStdU32String());
        rows.setActionIndex(n, n % 3);
        rows.setTimeIndex(n, 16 - n);
    }
    rows.setActionIndex(6, -1);
    rows.setTimeIndex(6, -1);
}

std::string goodText()
{
    rc::Table table;
    for (int n = 1; n <= 12; ++n)
        table[n - 1] = {U"FFFFFFFF", 0, 0};
    return rc::formatTable(table).value;
}

// The good text with line number `line` (1-based) replaced.
std::string withLine(int line, const std::string& replacement)
{
    QList<QByteArray> lines = QByteArray::fromStdString(goodText()).split('\n');
    lines[line - 1] = QByteArray::fromStdString(replacement);
    return lines.join('\n').toStdString();
}

class TableFileWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        window.chooseTableFile = fake.dialog();
        window.show();
    }

    QString status() const { return window.statusText(); }

    QTemporaryDir dir;
    FakeDialog fake;
    TForm1 window{noPorts()};
};

} // namespace

class TableFileRoundTrip : public SimWindow
{};

TEST_F(TableFileRoundTrip, ASavedTableLoadsBackEqualAndWritesTheSameFrame)
{
    start();
    showActive();
    QTemporaryDir dir;
    FakeDialog fake;
    fake.path = dir.filePath("a.rctable");
    window->chooseTableFile = fake.dialog();
    const std::optional<SimProcess::Table> receiver = sim->dump();
    ASSERT_TRUE(receiver);

    openPort();
    window->SpeedButton2->click();
    ASSERT_TRUE(waitForStatus("Настройки считаны из приёмника"));
    ASSERT_TRUE(sim->waitForLine("< read 31", Deadline));
    // Rows with nothing selected and a code in its full form, lower case.
    window->ComboBox2->setText("Мигание");
    window->rows().setTimeIndex(3, -1);
    window->Edit5->setText("12ab00ff");
    const rc::Table shown = tableOf(window->rows());
    ASSERT_EQ(shown[1].action, -1);
    ASSERT_EQ(shown[2].time, -1);

    window->Edit1->setFocus();
    // The table file menu's keys work from a field while the menu is closed.
    QTest::keyClick(window->Edit1, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(waitForStatus("Таблица сохранена в файл a.rctable"));
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"a.rctable"}); // no temporary file left
    EXPECT_EQ(contentsOf(fake.path).toStdString(), rc::formatTable(shown).value);

    fillRows(window->rows(), {});
    QTest::keyClick(window->Edit1, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(waitForStatus("Таблица загружена из a.rctable (в приёмник не записана)"));
    EXPECT_EQ(tableOf(window->rows()), shown);
    EXPECT_EQ(window->ComboBox2->currentText(), QString());
    EXPECT_EQ(fake.asked, (std::vector{TableFileChoice::Save, TableFileChoice::Load}));
    EXPECT_EQ(fake.suggested, (QStringList{QString(), fake.path}));

    // Loading sent nothing; the Write that follows sends the loaded rows as ever.
    EXPECT_EQ(received(), QStringList{"< read 31"});
    SimProcess::Table expected = *receiver;
    expected[1][2] = 0xFF; // no action
    expected[2][3] = 0x00; // no time
    expected[4][0] = 0x00;
    expected[4][1] = 0xFF;
    Boxes boxes([](const SeenBox&) { return QString("Да"); });
    window->SpeedButton3->click();
    ASSERT_TRUE(sim->waitForLine("< write", Deadline));
    const QString write = "< write " + hexText(sim::writeFrame(expected));
    EXPECT_EQ(sim->lastLine(), write);
    EXPECT_EQ(sim->dump(), expected); // and with its answer, all the receiver got is logged
    EXPECT_EQ(received(), (QStringList{"< read 31", write}));
}

TEST_F(TableFileWindow, BadFilesAreRefusedNamingTheLineAndChangeNothing)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        int line;
    };
    const Case cases[] = {
        {"wrong version", withLine(1, "rc-configurator table 2"), 1},
        {"another header", withLine(1, "Выход;Код;Действие;Время"), 1},
        {"short line", withLine(6, "05 FFFFFFFF Включение"), 6},
        {"long line", withLine(6, "05 FFFFFFFF Включение 1 2"), 6},
        {"wrong output number", withLine(3, "03 FFFFFFFF Включение 1"), 3},
        {"code not hexadecimal", withLine(4, "03 FFFFGGGG Включение 1"), 4},
        {"code too short", withLine(4, "03 FFFFFFF Включение 1"), 4},
        {"action unknown", withLine(8, "07 FFFFFFFF Мигание 3"), 8},
        {"action as a number", withLine(8, "07 FFFFFFFF 3 3"), 8},
        {"time too big", withLine(10, "09 FFFFFFFF Включение 17"), 10},
        {"time zero", withLine(10, "09 FFFFFFFF Включение 0"), 10},
        {"outputs missing", goodText().substr(0, goodText().find("\n06 ") + 1), 7},
        {"line after output 12", goodText() + "13 FFFFFFFF Включение 1\n", 14},
        {"empty file", "", 1},
        {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16), 1},
        {"another encoding", withLine(2, "01 FFFFFFFF \xC2\xEA\xEB\xFE\xF7\xE5\xED\xE8\xE5 1"), 2},
    };
    const QString path = dir.filePath("bad.rctable");
    fake.path = path;
    setDistinctRows(window.rows());
    const rc::Table before = tableOf(window.rows());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, QByteArray::fromStdString(c.bytes));
        Boxes boxes({}, &window);
        window.MenuItem2->trigger();
        ASSERT_EQ(boxes.seen().size(), 1u);
        const SeenBox box = boxes.first();
        EXPECT_EQ(box.caption, QString("Загрузка таблицы"));
        // A line of an output names it.
        const QString prefix =
            c.line >= 2 && c.line <= 13
                ? QString("Строка %1 (выход %2): ").arg(c.line).arg(c.line - 1, 2, 10, QChar('0'))
                : QString("Строка %1: ").arg(c.line);
        EXPECT_TRUE(box.text.startsWith(prefix) && box.text.size() > prefix.size())
            << box.text.toStdString();
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_FALSE(box.owned);
        EXPECT_TRUE(box.windowUsable);
        EXPECT_EQ(status(),
                  QString("Файл bad.rctable не загружен: ошибка в строке %1").arg(c.line));
        EXPECT_EQ(tableOf(window.rows()), before);
    }

    // Files that cannot be read or are far too big name no line, and change nothing either.
    const std::pair<QString, QByteArray> unreadable[] = {
        {dir.filePath("missing.rctable"), {}},
        {path, QByteArray::fromStdString(goodText()) + QByteArray(TableFileLimit, ' ')},
    };
    for (const auto& [file, bytes] : unreadable) {
        SCOPED_TRACE(file.toStdString());
        if (!bytes.isEmpty())
            writeFile(file, bytes);
        fake.path = file;
        Boxes boxes;
        window.MenuItem2->trigger();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.first().caption, QString("Загрузка таблицы"));
        EXPECT_TRUE(boxes.first().text.startsWith("Таблица не загружена из файла "));
        EXPECT_TRUE(status().startsWith("Таблица не загружена: ")) << status().toStdString();
        EXPECT_EQ(tableOf(window.rows()), before);
    }

    // A good file loads; a cancelled dialog changes nothing.
    writeFile(path, QByteArray::fromStdString(goodText()));
    fake.path = path;
    window.MenuItem2->trigger();
    EXPECT_EQ(tableOf(window.rows()), rc::parseTable(goodText()).value);
    setDistinctRows(window.rows());
    fake.path.clear();
    Boxes boxes;
    window.MenuItem2->trigger();
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_EQ(tableOf(window.rows()), before);
}

TEST_F(TableFileWindow, AFileDroppedAnywhereLoadsAndItsPathGoesIntoNoField)
{
    const QString path = dir.filePath("dropped.rctable");
    const std::string text = withLine(2, "01 xxxx12AB Переключение 16");
    writeFile(path, QByteArray::fromStdString(text));
    QMimeData data; // as a file manager drags a file: its address and its path as text
    data.setUrls({QUrl::fromLocalFile(path)});
    data.setText(path);

    const QString portText = window.ComboBox25->currentText();
    QWidget* const targets[] = {window.Edit3, window.ComboBox25->lineEdit(),
                                window.ComboBox14->lineEdit(), window.Label5, &window};
    for (QWidget* target : targets) {
        SCOPED_TRACE(target->objectName().toStdString());
        setDistinctRows(window.rows());
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
        ASSERT_TRUE(
            waitUntil([&] { return rc::formatTable(tableOf(window.rows())).value == text; }));
        EXPECT_EQ(window.ComboBox25->currentText(), portText);
    }
    EXPECT_EQ(status(), "Таблица загружена из dropped.rctable (в приёмник не записана)");
}

// What a file holds, and its name, are shown as they stand: a link is no link, and a "%1" in
// the name is part of the name.
TEST_F(TableFileWindow, OutsideTextInARefusalIsShownAsItStands)
{
    // A no-break space keeps the tag one field.
    const std::string link = "<a\xC2\xA0href='http://example.org/'>нажмите</a>";
    const QString path = dir.filePath("t%1.rctable");
    writeFile(path, QByteArray::fromStdString(withLine(8, "07 FFFFFFFF " + link + " 3")));
    fake.path = path;
    Boxes boxes({}, &window);
    window.MenuItem2->trigger();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.first().text, QString("Строка 8 (выход 07): неизвестное действие «%1»")
                                      .arg(QString::fromStdString(link)));
    EXPECT_FALSE(boxes.first().richText);
    EXPECT_EQ(status(), QString("Файл t%1.rctable не загружен: ошибка в строке 8"));
}

TEST_F(TableFileWindow, ACodeTheFileCannotCarryIsNamedAndNothingIsWritten)
{
    fake.path = dir.filePath("t.rctable");
    for (const QString code : {"FFFFFFF", "", "xxxx12G4", "FF F12AB", "FFFFFFFFF"}) {
        SCOPED_TRACE(code.toStdString());
        window.Edit4->setText(code);
        Boxes boxes({}, &window);
        window.MenuItem1->trigger();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.first().caption, QString("Сохранение таблицы"));
        EXPECT_TRUE(boxes.first().text.startsWith("Код кнопки выхода 04 нельзя сохранить"));
        EXPECT_EQ(boxes.first().icon, QMessageBox::Critical);
        EXPECT_FALSE(boxes.first().owned);
        EXPECT_EQ(status(), QString("Таблица не сохранена: ошибочный код кнопки в выходе 04"));
    }
    EXPECT_TRUE(fake.asked.empty()); // refused before the dialog
    EXPECT_TRUE(entriesOf(dir.path()).isEmpty());
}

TEST_F(TableFileWindow, SavingReplacesTheFileWholeAndAFailedSaveKeepsTheOldOne)
{
    const QString path = dir.filePath("t.rctable");
    fake.path = path;
    window.MenuItem1->trigger();
    setDistinctRows(window.rows());
    window.MenuItem1->trigger();
    EXPECT_EQ(contentsOf(path).toStdString(), rc::formatTable(tableOf(window.rows())).value);
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"t.rctable"});
    const QByteArray old = contentsOf(path);

    // A cancelled dialog writes nothing.
    window.Edit1->setText("xxxx0000");
    fake.path.clear();
    {
        Boxes boxes;
        window.MenuItem1->trigger();
        EXPECT_TRUE(boxes.seen().empty());
        EXPECT_EQ(contentsOf(path), old);
    }

    QDir(dir.path()).mkdir("folder");
    struct Case
    {
        const char* what;
        QString path;
        std::function<void()> before;
        std::function<void()> after;
    };
    std::vector<Case> cases = {
        {"folder missing", dir.filePath("no-such-folder/t.rctable"), {}, {}},
        {"a folder", dir.filePath("folder"), {}, {}},
    };
#ifndef Q_OS_WIN
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    cases.push_back(
        // The disk fills up while the file is written: the old file stays whole.
        {"disk full", path,
         [&] {
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit small = limit;
             small.rlim_cur = 100;
             setrlimit(RLIMIT_FSIZE, &small);
         },
         [&] { setrlimit(RLIMIT_FSIZE, &limit); }});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.path = c.path;
        Boxes boxes;
        if (c.before)
            c.before();
        window.MenuItem1->trigger();
        if (c.after)
            c.after();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.first().caption, QString("Сохранение таблицы"));
        EXPECT_TRUE(boxes.first().text.startsWith("Таблица не сохранена в файл "));
        EXPECT_EQ(boxes.first().icon, QMessageBox::Critical);
        EXPECT_TRUE(status().startsWith("Таблица не сохранена: "));
        EXPECT_EQ(contentsOf(path), old);
        EXPECT_EQ(entriesOf(dir.path()), (QStringList{"folder", "t.rctable"}));
    }

#ifndef Q_OS_WIN
    // A folder without write permission; root writes everywhere, so only for others.
    const QString locked = dir.filePath("locked");
    if (geteuid() != 0) {
        ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
        const QString lockedFile = locked + "/t.rctable";
        writeFile(lockedFile, old);
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        fake.path = lockedFile;
        Boxes boxes;
        window.MenuItem1->trigger();
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(contentsOf(lockedFile), old);
        EXPECT_EQ(entriesOf(locked), QStringList{"t.rctable"});
    }
#endif
}

// A FIFO or a device chosen in the file dialog is refused at once by the save and by the load,
// and stays what it was. (The load once waited for good for a writer on the FIFO.)
TEST_F(TableFileWindow, ASpecialFileIsNeitherReplacedNorReadAndNothingHangs)
{
#ifdef Q_OS_WIN
    const QString special = dir.filePath("NUL");
    const QString what = " — устройство, а не обычный файл";
#else
    const QString special = dir.filePath("ff");
    const QString what = " — именованный канал, а не обычный файл";
    ASSERT_EQ(::mkfifo(QFile::encodeName(special).constData(), 0644), 0);
    std::atomic<bool> done{false};
    std::atomic<bool> released{false};
    // Should an open hang, the FIFO's other end lets it go after a while, and the test fails.
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (done)
            return;
        released = true;
        const int fd = ::open(QFile::encodeName(special).constData(), O_RDWR | O_NONBLOCK);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::close(fd);
    });
#endif
    const QString named = QDir::toNativeSeparators(special);
    setDistinctRows(window.rows());
    const rc::Table before = tableOf(window.rows());
    fake.path = special;
    {
        Boxes boxes;
        window.MenuItem1->trigger();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.first().text,
                  "Таблица не сохранена в файл " + named + ":\n" + named + what);
    }
    {
        Boxes boxes;
        window.MenuItem2->trigger();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.first().text,
                  "Таблица не загружена из файла " + named + ":\n" + named + what);
        EXPECT_EQ(tableOf(window.rows()), before);
    }
#ifndef Q_OS_WIN
    done = true;
    watchdog.join();
    EXPECT_FALSE(released) << "an open hung on the FIFO";
    struct stat info
    {};
    ASSERT_EQ(::stat(QFile::encodeName(special).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
#endif
    // Nothing beside it: no temporary file left (NUL names the device, never an entry).
#ifdef Q_OS_WIN
    const QStringList left;
#else
    const QStringList left{QFileInfo(special).fileName()};
#endif
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              left);
}

// Someone made the file read-only on purpose (no write bits on Linux, the read-only attribute on
// Windows): the table's, the sheet's and the trace's saves each refuse it, naming the file, and
// it stays as it was, for root too.
TEST_F(TableFileWindow, AWriteProtectedFileIsKeptByEverySave)
{
    const QString golden = dir.filePath("golden.rctable");
    {
        QFile file(golden);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("golden\n");
    }
    ASSERT_TRUE(QFile::setPermissions(golden, QFileDevice::ReadOwner | QFileDevice::ReadUser |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QString named = QDir::toNativeSeparators(golden);
    const QString refusal = named + " защищён от записи";
    fake.path = golden;
    struct Case
    {
        QAction* item;
        QString box;
    };
    const Case cases[] = {
        {window.MenuItem1, "Таблица не сохранена в файл " + named + ":\n" + refusal},
        {window.MenuItem3, "Лист настроек не сохранён в файл " + named + ":\n" + refusal},
        {window.MenuItem4, "Журнал обмена не сохранён в файл " + named + ":\n" + refusal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->objectName().toStdString());
        Boxes boxes;
        c.item->trigger();
        ASSERT_EQ(boxes.seen().size(), 1u);
        EXPECT_EQ(boxes.first().text, c.box);
        EXPECT_EQ(contentsOf(golden), "golden\n");
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"golden.rctable"});
    QFile::setPermissions(golden, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The sheet draws each code as the receiver will hold it, in its stored order from the left:
// nothing turns it round or reorders it, a format or control character is drawn as its escape,
// and a character the carried faces lack as its number; only those faces are embedded.
// "ошибочный код" marks the code that the write refuses, and only that one.
TEST_F(TableFileWindow, CtrlPDrawsEachCodeInItsStoredOrderAndEveryCharacterVisibly)
{
    setDistinctRows(window.rows());
    // The code, and the text that reads back from the sheet. pdftotext takes right-to-left
    // letters as a right-to-left run and gives it in reading order, from the right, inside an
    // embedding (U+202B to U+202C): letters drawn left to right in their stored order read back
    // reversed, where letters reordered on the page would read back as stored.
    const std::pair<QString, QString> codes[] = {
        {QString::fromUtf8("\u202Exxx12AB"), "\\u202Exxx12AB"},
        {QString::fromUtf8("\u05D0\u05D1xx12AB"),
         QString::fromUtf8("\u202B\u05D1\u05D0\u202Cxx12AB")},
        {QString::fromUtf8("\u4E2D\u6587xx12AB"), "U+4E2DU+6587xx12AB"},
        {QString::fromUcs4(U"\U0001F600xxx12AB"), "U+1F600xxx12AB"},
        {QString::fromUtf8("\uE000xxx12AB"), "U+E000xxx12AB"},
        {QString::fromUtf8("\u200Bxxx12AB"), "\\u200Bxxx12AB"},
        {QString::fromUtf8("\u202Exx12AB"), "\\u202Exx12AB"}, // seven characters: refused
        {QString::fromUtf8("\u0628\u062Axx12AB"),
         QString::fromUtf8("\u202B\u062A\u0628\u202Cxx12AB")},
    };
    for (int n = 1; n <= int(std::size(codes)); ++n)
        window.rows().setCodeText(n, codes[n - 1].first.toStdU32String());
    showActive(window);
    const QString path = dir.filePath("sheet.pdf");
    fake.path = path;
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    const QByteArray pdf = contentsOf(path);
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(pdf.count("/FontFile2"), 2); // the carried faces alone, no system fallback
    if (underWine())
        return; // pdftotext is a Linux program
    QProcess text;
    text.start("pdftotext", {"-layout", path, "-"});
    ASSERT_TRUE(text.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed";
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        const QString number = QString("%1").arg(n, 2, 10, QChar('0'));
        const QString code =
            n <= int(std::size(codes)) ? codes[n - 1].second : QString("xxxx%1A5").arg(number);
        const QString marked = n == 7 ? " +ошибочный код" : "";
        const QRegularExpression row(
            QString("\\n *%1 +%2%3 +\\S").arg(number, QRegularExpression::escape(code), marked));
        EXPECT_TRUE(page.contains(row)) << page.toStdString();
    }
    EXPECT_EQ(page.count("ошибочный код"), 1) << page.toStdString();
}

// Ctrl+P (MenuItem3) saves the settings sheet of the rows as the write would send them: the
// suggested name of the day beside the last table file, a code the write refuses marked, the
// faces embedded; a save refused is told in the box as every save's is.
TEST_F(TableFileWindow, CtrlPSavesTheSheetOfTheRowsAndAFolderIsRefused)
{
    setDistinctRows(window.rows());
    window.Edit4->setText("xx12");
    showActive(window);
    // The sheet is in the interface's language, its name too.
    struct Case
    {
        UiLanguage language;
        QString name, saved, title, marked, none;
    };
    const Case cases[] = {
        {UiLanguage::Russian, "лист-настроек-%1.pdf", "Лист настроек сохранён в файл %1",
         "Лист настроек приёмника ДУ", "ошибочный код", "не выбрано"},
        {UiLanguage::English, "settings-sheet-%1.pdf", "Settings sheet saved to file %1",
         "Remote-control receiver settings sheet", "bad code", "not selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        useLanguage(c.language);
        const QString path = dir.filePath(c.name.arg("day"));
        fake.path = path;
        fake.suggested.clear();
        QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
        useLanguage(UiLanguage::Russian);
        EXPECT_EQ(fake.asked.back(), TableFileChoice::SaveSheet);
        EXPECT_EQ(QFileInfo(fake.suggested.value(0)).fileName(),
                  c.name.arg(QDate::currentDate().toString("yyyy-MM-dd")));
        EXPECT_EQ(status(), c.saved.arg(QFileInfo(path).fileName()));
        const QByteArray pdf = contentsOf(path);
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        EXPECT_EQ(pdf.count("/FontFile2"), 2); // both faces embedded as TrueType
        if (underWine())
            continue; // pdftotext is a Linux program; the console's sheet is read back there
        // Read back, each row as the window holds it.
        QProcess text;
        text.start("pdftotext", {"-layout", path, "-"});
        ASSERT_TRUE(text.waitForFinished(30000)) << "pdftotext (poppler-utils) is needed";
        const QString page = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(page.contains(c.title)) << page.toStdString();
        for (int n = 1; n <= 12; ++n) {
            SCOPED_TRACE(n);
            const QString number = QString("%1").arg(n, 2, 10, QChar('0'));
            const QString code =
                n == 4 ? QString("xx12 +%1").arg(c.marked) : QString("xxxx%1A5").arg(number);
            useLanguage(c.language);
            const QString action = n == 6 ? c.none : actionWord(n % 3);
            useLanguage(UiLanguage::Russian);
            const QString time = n == 6 ? c.none : QString::number(17 - n);
            const QRegularExpression row(
                QString("\\n *%1 +%2 +%3 +%4 *\\n").arg(number, code, action, time));
            EXPECT_TRUE(page.contains(row)) << page.toStdString();
        }
    }
    EXPECT_EQ(fake.asked.size(), 2u);

    // A folder in place of the file: the box and the status line say why, nothing is written.
    fake.path = dir.path();
    Boxes boxes({}, &window);
    window.MenuItem3->trigger();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.first().caption, QString("Сохранение листа настроек"));
    EXPECT_TRUE(boxes.first().text.startsWith(QString("Лист настроек не сохранён в файл %1:\n")
                                                  .arg(QDir::toNativeSeparators(dir.path()))))
        << boxes.first().text.toStdString();
    EXPECT_EQ(boxes.first().icon, QMessageBox::Critical);
    EXPECT_TRUE(status().startsWith("Лист настроек не сохранён: ")) << status().toStdString();
    EXPECT_EQ(entriesOf(dir.path()),
              (QStringList{"settings-sheet-day.pdf", "лист-настроек-day.pdf"}));
}
