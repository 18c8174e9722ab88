// rc-configurator-cli run as a person or a script runs it: its command line and exit statuses
// without a receiver, then each command against the simulated receiver.
#include "Platform.h"
#include "QtPrint.h"
#include "SimProcess.h"
#include "Written.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <csignal>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

constexpr int Deadline = 30000;

const char* const Actions[] = {"Включение", "Выключение", "Переключение"};

QString program()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../");
#ifdef Q_OS_WIN
    return QDir::cleanPath(dir + QStringLiteral("rc-configurator-cli.exe"));
#else
    return QDir::cleanPath(dir + QStringLiteral("rc-configurator-cli"));
#endif
}

// The messages in Russian, as for a person whose interface language is not English.
QProcessEnvironment russian()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("ru"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("ru_RU.UTF-8"));
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    return env;
}

struct CliRun
{
    int status = -1;
    QString out, err;
};

void start(QProcess& cli, const QStringList& args, const QProcessEnvironment& env = russian())
{
    cli.setProcessEnvironment(env);
    cli.start(program(), args);
    // Under Wine a start has failed at once, now and then, on a machine busy with two builds;
    // it is tried once more there, and the reason is told if that fails too.
    if (underWine() && !cli.waitForStarted(Deadline) && cli.error() == QProcess::FailedToStart)
        cli.start(program(), args);
    ASSERT_TRUE(cli.waitForStarted(Deadline))
        << program().toStdString() << ": " << cli.errorString().toStdString();
}

CliRun finish(QProcess& cli)
{
    CliRun run;
    EXPECT_TRUE(cli.waitForFinished(Deadline));
    run.status = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    run.out = QString::fromUtf8(cli.readAllStandardOutput());
    run.err = QString::fromUtf8(cli.readAllStandardError());
    return run;
}

CliRun runCli(const QStringList& args, const QProcessEnvironment& env = russian())
{
    QProcess cli;
    start(cli, args, env);
    return finish(cli);
}

void expectOneErrorLine(const CliRun& run, const QString& text)
{
    expectOneErrorLine(run.err, text);
}

// Output n: code 1n 2n, action n % 3, time n: none of them the simulator's defaults.
SimProcess::Table fileTable()
{
    SimProcess::Table table{};
    for (int n = 1; n <= rc::OutputCount; ++n)
        table[n - 1] = {std::uint8_t(0x10 + n), std::uint8_t(0x20 + n), std::uint8_t(n % 3),
                        std::uint8_t(n)};
    return table;
}

QByteArray tableText(const SimProcess::Table& table)
{
    QByteArray text("rc-configurator table 1\n");
    for (int n = 1; n <= rc::OutputCount; ++n) {
        const auto& o = table[n - 1];
        const QString code = QStringLiteral("%1%2")
                                 .arg(o[0], 2, 16, QLatin1Char('0'))
                                 .arg(o[1], 2, 16, QLatin1Char('0'))
                                 .toUpper();
        text += QStringLiteral("%1 xxxx%2 %3 %4\n")
                    .arg(n, 2, 10, QLatin1Char('0'))
                    .arg(code, QString::fromUtf8(Actions[o[2]]))
                    .arg(o[3])
                    .toUtf8();
    }
    return text;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

QString readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Checks JSON lines against the manual pages' description with Python's json module
// (tests/cli/json-check); empty when they match, else the faults.
QString jsonFaults(const QString& lines)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return QString();
    QProcess check;
    check.start(python, {QStringLiteral(RC_JSON_CHECK), QStringLiteral(RC_MAN_PAGE),
                         QStringLiteral(RC_MAN_PAGE_RU)});
    check.write(lines.toUtf8());
    check.closeWriteChannel();
    if (!check.waitForFinished(Deadline))
        return QStringLiteral("json-check did not end");
    const QString faults = QString::fromUtf8(check.readAll());
    return check.exitCode() == 0 ? QString() : faults + QStringLiteral(" (json-check failed)");
}

QJsonObject jsonLine(const QString& line)
{
    return QJsonDocument::fromJson(line.toUtf8()).object();
}

// The lines whose answer depends on a file or a port; those answered by the command line
// alone are tested in this process (ArgumentsTest.cpp).
TEST(CliArguments, EachLineGetsItsStatusAndOneLineOnError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray bad = tableText(fileTable());
    bad.replace("03 xxxx1323", "03 xxxx13G3");
    const QString good = writeFile(dir, QStringLiteral("good.rctable"), tableText(fileTable()));
    const QString refused = writeFile(dir, QStringLiteral("bad.rctable"), bad);
    const QString missingFile = dir.filePath(QStringLiteral("missing.rctable"));
    const QString noFolder = dir.filePath(QStringLiteral("no/such/folder/out.rctable"));
    const QString noPort = missingPortName();
    const QString sheet = dir.filePath(QStringLiteral("sheet.pdf"));

    struct Case
    {
        QStringList args;
        int status;
        QString err; // what the one line on standard error holds
    };
    const Case cases[] = {
        // The file is checked before the port is looked at.
        {{"write", noPort, missingFile}, 2, "Таблица не загружена из файла "},
        {{"write", noPort, refused, "--verify"},
         2,
         "Строка 4 (выход 03): ошибочный код кнопки «xxxx13G3»"},
        {{"compare", noPort, refused}, 2, "Строка 4 (выход 03): "},
        {{"read", noPort, noFolder}, 5, "Таблица не сохранена в файл "},
        {{"read", noPort, dir.path()}, 5, "это папка"},
        {{"read", noPort}, 3, "Попытка открыть несуществующий COM-порт."},
        {{"compare", noPort, good}, 3, "Попытка открыть несуществующий COM-порт."},
        {{"watch", noPort}, 3, "Попытка открыть несуществующий COM-порт."},
        {{"--", "read", noPort}, 3, "Попытка открыть несуществующий COM-порт."},
        // Checked before any waiting for a receiver begins.
        {{"program", refused, "--port", noPort}, 2, "Строка 4 (выход 03): "},
        {{"program", good, "--log", noFolder}, 5, "Журнал "},
        {{"read", noPort, "--trace-file", dir.path()}, 5, "Журнал обмена "},
        {{"compare", noPort, good, "--trace-file", good}, 2, "Журнал обмена "},
        {{"program", good, "--backup-dir", noFolder}, 5, "Папка "},
        // The backup is tried before the port is opened, and never over the table file.
        {{"write", noPort, good, "--backup", noFolder}, 5, "Таблица не сохранена в файл "},
        {{"write", noPort, good, "--backup", good}, 2, " — это сам файл таблицы"},
        // The sheet: its table checked as every load checks it, saved as every save saves.
        {{"sheet", missingFile, sheet}, 2, "Таблица не загружена из файла "},
        {{"sheet", refused, sheet}, 2, "Строка 4 (выход 03): ошибочный код кнопки «xxxx13G3»"},
        {{"sheet", good, noFolder}, 5, "Лист настроек не сохранён в файл "},
        {{"sheet", good, dir.path()}, 5, "это папка"},
        {{"sheet", good, good}, 2, " — это сам файл таблицы"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, c.status);
        expectWritten(run.out, run.err, QString(), c.err);
    }
    EXPECT_FALSE(QFile::exists(missingFile));
    EXPECT_FALSE(QFile::exists(sheet)); // no refused sheet leaves a file
    EXPECT_EQ(readFile(good), QString::fromUtf8(tableText(fileTable())));
}

#ifndef Q_OS_WIN
// Two --port names that reach one device are one station named twice: refused at the start, by
// the message of a name given twice, before any port is opened or the log begun.
TEST(CliStations, TwoNamesOfOneDeviceAreRefusedAtTheStart)
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("t.rctable"), tableText(fileTable()));
    const QString log = dir.filePath(QStringLiteral("units.csv"));
    struct Case
    {
        QString first, second;
    };
#ifdef Q_OS_WIN
    const Case cases[] = {
        {"COM7", "\\\\.\\COM7"},
        {"COM7", "com7"},
        {"\\\\.\\com7", "COM7"},
    };
#else
    // A link such as those of /dev/serial/by-id, and another node of the same device.
    const QString link = dir.filePath(QStringLiteral("usb-unit-if00"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), link));
    QString node = dir.filePath(QStringLiteral("nulldev"));
    if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        node = QStringLiteral("/dev/../dev/null"); // no rights to make a device node
    const Case cases[] = {
        {"/dev/null", link},
        {"/dev/null", node},
        {"null", "/dev/./null"},
    };
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second.toStdString());
        const CliRun run =
            runCli({QStringLiteral("program"), file, QStringLiteral("--port"), c.first,
                    QStringLiteral("--port"), c.second, QStringLiteral("--log"), log});
        EXPECT_EQ(run.status, 2);
        expectOneErrorLine(run, QStringLiteral("порт '%1' назван в '--port' дважды (справка: "
                                               "'rc-configurator-cli --help')")
                                    .arg(c.second));
        EXPECT_EQ(run.out, QString());
        EXPECT_FALSE(QFile::exists(log));
    }
}

TEST(CliArguments, SpeaksEnglishToAnEnglishInterface)
{
    QProcessEnvironment env = russian();
    env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_GB.UTF-8"));
    const CliRun run = runCli({QStringLiteral("read"), missingPortName()}, env);
    EXPECT_EQ(run.status, 3);
    expectOneErrorLine(run, QStringLiteral("COM port that does not exist."));
    // The command line is refused, and the help given, in the language chosen first.
    const CliRun refused = runCli({QStringLiteral("bogus")}, env);
    EXPECT_EQ(refused.status, 2);
    expectOneErrorLine(refused, QStringLiteral("unknown command 'bogus' (try "));
    EXPECT_TRUE(runCli({QStringLiteral("--help")}, env).out.startsWith(QStringLiteral("Usage: ")));
    EXPECT_TRUE(runCli({QStringLiteral("--help")}).out.startsWith(QStringLiteral("Запуск: ")));
}
#endif

// What a table file or its name holds reaches the terminal as text: its controls print as \xNN,
// so that none of them writes the clipboard or clears the screen.
TEST(CliOutsideText, ControlCharactersPrintAsEscapes)
{
    QTemporaryDir dir;
    QByteArray bad = tableText(fileTable());
    bad.replace("xxxx1626", "\x1B]52;c;SGk=\x07\x1B[2J");
    struct Case
    {
        QString file;
        QString shown;
    };
    std::vector<Case> cases = {
        {writeFile(dir, QStringLiteral("bad.rctable"), bad),
         QStringLiteral(
             "Строка 7 (выход 06): ошибочный код кнопки «\\x1B]52;c;SGk=\\x07\\x1B[2J»")},
    };
#ifndef Q_OS_WIN // Windows allows no controls in a file name
    cases.push_back({dir.filePath(QStringLiteral("t\x1B[2J\u009B1m.rctable")),
                     QStringLiteral("t\\x1B[2J\\x9B1m.rctable")});
#endif
    for (const Case& c : cases) {
        const CliRun run = runCli({QStringLiteral("write"), QStringLiteral("ttyNONE"), c.file});
        EXPECT_EQ(run.status, 2);
        expectOneErrorLine(run, c.shown);
        EXPECT_FALSE(run.err.contains(QChar(0x1B)) || run.err.contains(QChar(0x9B)))
            << run.err.toStdString();
    }
}

TEST(CliPorts, ListsOneNameALine)
{
    const CliRun run = runCli({QStringLiteral("ports")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, QString());
    for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_FALSE(line.trimmed().isEmpty());
}

class CliReceiver : public ::testing::Test
{
protected:
    void startSim(QStringList args = {})
    {
        args.prepend(QStringLiteral("--no-pace"));
        sim = std::make_unique<SimProcess>(args);
        ASSERT_TRUE(sim->start()) << sim->error().toStdString();
    }

    // The simulator's log lines after its path, as far as they have come.
    QStringList logged() const { return sim->lines().mid(1); }

    // Has the simulator send code (again each half second, when `repeat`) until watch prints it;
    // what watch printed gathers in out.
    bool watchShows(QProcess& cli, QString& out, const QString& code, bool repeat = true)
    {
        const QRegularExpression line(QStringLiteral("(^|\n)\\d\\d:\\d\\d:\\d\\d %1\n").arg(code));
        const QDeadlineTimer deadline(Deadline);
        for (bool first = true; !deadline.hasExpired(); first = false) {
            if (first || repeat)
                sim->command(QStringLiteral("code ") + code);
            const QDeadlineTimer round(500);
            while (!round.hasExpired()) {
                cli.waitForReadyRead(int(round.remainingTime()));
                out += QString::fromUtf8(cli.readAllStandardOutput());
                if (line.match(out).hasMatch())
                    return true;
            }
        }
        return false;
    }

    // Ends watch with Ctrl+C, which it ends on with status 0 and nothing on standard error.
    void endWatch(QProcess& cli)
    {
#ifdef Q_OS_WIN
        cli.kill(); // no console to send Ctrl+C through
        cli.waitForFinished(Deadline);
#else
        ::kill(pid_t(cli.processId()), SIGINT);
        const CliRun run = finish(cli);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, QString());
#endif
    }

    QTemporaryDir dir;
    std::unique_ptr<SimProcess> sim;
};

TEST_F(CliReceiver, ReadsToAFileAndWritesItBack)
{
    startSim();
    const auto held = sim->dump();
    ASSERT_TRUE(held.has_value());
    const QString file = dir.filePath(QStringLiteral("read.rctable"));

    CliRun run = runCli({QStringLiteral("read"), sim->path(), file});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    const QString text = readFile(file);
    EXPECT_EQ(text, QString::fromUtf8(tableText(*held)));
    EXPECT_TRUE(text.contains(QStringLiteral("\n01 xxxxA111 Выключение 1\n")))
        << text.toStdString();

    run = runCli({QStringLiteral("read"), sim->path()}); // to standard output
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, text);

    run = runCli({QStringLiteral("write"), sim->path(), file, QStringLiteral("--verify")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    ASSERT_TRUE(sim->waitForLine(QStringLiteral("< write ")));
    EXPECT_EQ(sim->lastLine(), QStringLiteral("< write ") + hexText(sim::writeFrame(*held)));
}

TEST_F(CliReceiver, WriteVerifyStoresTheFileAndFindsItEqual)
{
    startSim();
    const QString file = writeFile(dir, QStringLiteral("t.rctable"), tableText(fileTable()));
    const CliRun run =
        runCli({QStringLiteral("write"), sim->path(), file, QStringLiteral("--verify")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    EXPECT_EQ(run.out, QStringLiteral("Настройки отправлены в приёмник (49 байт)\n"
                                      "Приёмник хранит то же, что в файле\n"));
    EXPECT_EQ(sim->dump(), fileTable());
    const CliRun compared = runCli({QStringLiteral("compare"), sim->path(), file});
    EXPECT_EQ(compared.status, 0) << compared.err.toStdString();
    EXPECT_EQ(compared.out, QStringLiteral("Приёмник хранит то же, что в файле\n"));
    EXPECT_EQ(compared.err, QString());
}

// The receiver's old table is saved first, as read would save it, then the file is written.
TEST_F(CliReceiver, WriteBackupKeepsTheReceiversOldTable)
{
    startSim();
    const auto held = sim->dump();
    ASSERT_TRUE(held.has_value());
    const QString file = writeFile(dir, QStringLiteral("t.rctable"), tableText(fileTable()));
    const QString old = dir.filePath(QStringLiteral("old.rctable"));
    const CliRun run = runCli({QStringLiteral("write"), sim->path(), file,
                               QStringLiteral("--backup"), old, QStringLiteral("--verify")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    EXPECT_EQ(run.out, QStringLiteral("Старые настройки приёмника сохранены в файл %1\n"
                                      "Настройки отправлены в приёмник (49 байт)\n"
                                      "Приёмник хранит то же, что в файле\n")
                           .arg(QDir::toNativeSeparators(old)));
    EXPECT_EQ(readFile(old), QString::fromUtf8(tableText(*held)));
    EXPECT_EQ(sim->dump(), fileTable());

    // With --json the summary names the backup, and standard output holds JSON alone.
    const QString again = dir.filePath(QStringLiteral("again.rctable"));
    const CliRun json =
        runCli({QStringLiteral("write"), sim->path(), file, QStringLiteral("--verify"),
                QStringLiteral("--json"), QStringLiteral("--backup"), again});
    EXPECT_EQ(json.status, 0) << json.err.toStdString();
    const QStringList objects = json.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(objects.isEmpty());
    for (const QString& object : objects)
        EXPECT_TRUE(QJsonDocument::fromJson(object.toUtf8()).isObject()) << object.toStdString();
    const QJsonObject summary = QJsonDocument::fromJson(objects.last().toUtf8()).object();
    EXPECT_EQ(summary.value(QStringLiteral("type")).toString(), QStringLiteral("summary"));
    EXPECT_EQ(summary.value(QStringLiteral("backup")).toString(), QDir::toNativeSeparators(again));
    EXPECT_EQ(readFile(again), QString::fromUtf8(tableText(fileTable())));
}

TEST_F(CliReceiver, WriteBackupFromASilentReceiverSendsNothing)
{
    startSim({QStringLiteral("--ignore-reads")});
    const QString file = writeFile(dir, QStringLiteral("t.rctable"), tableText(fileTable()));
    const QString old = dir.filePath(QStringLiteral("old.rctable"));
    const CliRun run =
        runCli({QStringLiteral("write"), sim->path(), file, QStringLiteral("--backup"), old});
    EXPECT_EQ(run.status, 4);
    expectOneErrorLine(run, QStringLiteral("Приёмник не ответил на запрос настроек"));
    EXPECT_EQ(run.out, QString());
    EXPECT_FALSE(QFile::exists(old));
    sim->command(QStringLiteral("dump")); // the log has caught up once the dump is there
    ASSERT_TRUE(sim->waitForLine(QStringLiteral("end")));
    for (const QString& line : logged())
        EXPECT_FALSE(line.startsWith(QStringLiteral("< write"))) << line.toStdString();
}

TEST_F(CliReceiver, AReceiverThatStoredPartOfTheFrameFailsTheVerification)
{
    startSim({QStringLiteral("--drop-write"), QStringLiteral("5")});
    const QString file = writeFile(dir, QStringLiteral("t.rctable"), tableText(fileTable()));
    const auto before = sim->dump();
    ASSERT_TRUE(before.has_value());
    const CliRun run =
        runCli({QStringLiteral("write"), sim->path(), file, QStringLiteral("--verify")});
    EXPECT_EQ(run.status, 1);
    expectOneErrorLine(run, QStringLiteral("Отличаются выходы 06, 07, 08, 09, 10, 11, 12"));
    // Each differing output: what the receiver holds, then what the file holds.
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 8) << run.out.toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("06: в приёмнике xxxxA666 Включение 6, в файле "
                                       "xxxx1626 Включение 6"));

    const CliRun compared = runCli({QStringLiteral("compare"), sim->path(), file});
    EXPECT_EQ(compared.status, 1);
    EXPECT_EQ(compared.err, QString());
    EXPECT_EQ(compared.out, run.out.section(QLatin1Char('\n'), 1));
}

TEST_F(CliReceiver, VerifyAsksAgainWhileTheReceiverIsStoring)
{
    startSim({QStringLiteral("--store-delay"), QStringLiteral("600")});
    const QString file = writeFile(dir, QStringLiteral("t.rctable"), tableText(fileTable()));
    const CliRun run =
        runCli({QStringLiteral("write"), sim->path(), file, QStringLiteral("--verify")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    ASSERT_TRUE(sim->waitForLine(QStringLiteral("< ignored-read 31 (storing)")));
    ASSERT_TRUE(sim->waitForLine(QStringLiteral("< read 31")));
    EXPECT_EQ(sim->dump(), fileTable());
}

TEST_F(CliReceiver, ABadFileSendsNothingAndOpensNothing)
{
    startSim();
    QByteArray bad = tableText(fileTable());
    bad.replace("Переключение 2", "Переключение 17");
    const QString file = writeFile(dir, QStringLiteral("bad.rctable"), bad);
    const CliRun run = runCli({QStringLiteral("write"), sim->path(), file});
    EXPECT_EQ(run.status, 2);
    expectOneErrorLine(
        run, QStringLiteral("Строка 3 (выход 02): время должно быть от 1 до 16, а не «17»"));
    sim->command(QStringLiteral("dump")); // the log has caught up once the dump is there
    ASSERT_TRUE(sim->waitForLine(QStringLiteral("end")));
    for (const QString& line : logged()) {
        EXPECT_FALSE(line.startsWith(QLatin1Char('<'))) << line.toStdString();
        EXPECT_NE(line, QStringLiteral("- opened"));
    }
}

TEST_F(CliReceiver, NoAnswerIsStatusFour)
{
    startSim({QStringLiteral("--ignore-reads")});
    const QString file = writeFile(dir, QStringLiteral("t.rctable"), tableText(fileTable()));
    struct Case
    {
        QStringList args;
        QString message;
    };
    const Case cases[] = {
        {{"read", sim->path()}, "Приёмник не ответил на запрос настроек"},
        {{"compare", sim->path(), file}, "Приёмник не ответил на запрос сверки"},
        {{"write", sim->path(), file, "--verify"}, "Приёмник не ответил на запрос сверки"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, 4);
        expectOneErrorLine(run, c.message);
    }
}

TEST_F(CliReceiver, AReceiverLostAfterTheWriteIsAPortFailure)
{
    startSim({QStringLiteral("--ignore-reads")});
    const QString file = writeFile(dir, QStringLiteral("t.rctable"), tableText(fileTable()));
    QProcess cli;
    start(cli, {QStringLiteral("write"), sim->path(), file, QStringLiteral("--verify")});
    ASSERT_TRUE(sim->waitForLine(QStringLiteral("< ignored-read 31")));
    sim->kill();
    const CliRun run = finish(cli);
    EXPECT_EQ(run.status, 3);
    // Whichever the link meets first: the hang-up while it waits, or the next request, which
    // cannot be written (so with Qt 6.8 on Debian 13).
    const QString lost = QStringLiteral("Связь с портом потеряна.");
    expectOneErrorLine(run,
                       run.err.contains(lost) ? lost : QStringLiteral("Ошибка записи в порт."));
}

TEST_F(CliReceiver, TheTraceOfWriteVerifyShowsTheFrameOutAndTheReplyIn)
{
    startSim();
    const QString file = writeFile(dir, QStringLiteral("t.rctable"), tableText(fileTable()));
    const QString traceFile = dir.filePath(QStringLiteral("trace.txt"));
    const CliRun run =
        runCli({QStringLiteral("write"), sim->path(), file, QStringLiteral("--verify"),
                QStringLiteral("--trace"), QStringLiteral("--trace-file"), traceFile});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("Настройки отправлены в приёмник (49 байт)\n"
                                      "Приёмник хранит то же, что в файле\n"));
    // The same lines on standard error and in the file, and nothing else.
    EXPECT_EQ(readFile(traceFile), run.err);

    const QRegularExpression form(QStringLiteral("^ *(\\d+) ms (open|out|in ) (.+)$"));
    QStringList sent;
    rc::Bytes received;
    qint64 last = 0;
    const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = form.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        const qint64 ms = match.captured(1).toLongLong();
        EXPECT_GE(ms, last) << line.toStdString();
        last = ms;
        const QString what = match.captured(2);
        if (line == lines.first())
            EXPECT_EQ(what + QLatin1Char(' ') + match.captured(3), "open " + sim->path());
        else if (what == QLatin1String("out"))
            sent << match.captured(3);
        else if (what == QLatin1String("in "))
            received += *rc::parseHexText(match.captured(3).toStdString());
    }
    // The write frame on one line, then the read request (again, should the reply be late).
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(sent[0], hexText(sim::writeFrame(fileTable())));
    EXPECT_EQ(sent[0].split(QLatin1Char(' ')).size(), 49);
    for (const QString& request : sent.mid(1))
        EXPECT_EQ(request, QStringLiteral("31"));
    // The reply in as many pieces as the line gave it.
    const rc::Bytes reply = sim::settingsReply(fileTable());
    ASSERT_EQ(reply.size(), 49u);
    ASSERT_GE(received.size(), reply.size());
    EXPECT_EQ(received.size() % reply.size(), 0u);
    EXPECT_EQ(received.substr(received.size() - reply.size()), reply);
}

// Each command's --json: only JSON on standard output, the statuses and failures as without it,
// every line as the manual page describes it.
TEST_F(CliReceiver, JsonOfEachCommandMatchesTheManualPage)
{
    startSim();
    const auto held = sim->dump();
    ASSERT_TRUE(held.has_value());
    const QString file = writeFile(dir, QStringLiteral("t.rctable"), tableText(fileTable()));
    const QString read = dir.filePath(QStringLiteral("read.rctable"));
    QString all;
    const auto run = [&](QStringList args, int status) {
        args << QStringLiteral("--json");
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CliRun done = runCli(args);
        EXPECT_EQ(done.status, status) << done.err.toStdString();
        all += done.out;
        QList<QJsonObject> objects;
        for (const QString& line : done.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            objects << jsonLine(line);
        return std::pair{objects, done.err};
    };

    run({QStringLiteral("ports")}, 0);
    const auto [table, tableErr] = run({QStringLiteral("read"), sim->path()}, 0);
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(tableErr, QString());
    EXPECT_EQ(table[0][QStringLiteral("type")], QStringLiteral("table"));
    EXPECT_EQ(table[0][QStringLiteral("file")], QJsonValue());
    const QJsonArray outputs = table[0][QStringLiteral("outputs")].toArray();
    ASSERT_EQ(outputs.size(), 12);
    const QJsonObject first = outputs[0].toObject(); // the simulator's 01 xxxxA111 Выключение 1
    EXPECT_EQ(first[QStringLiteral("output")], 1);
    EXPECT_EQ(first[QStringLiteral("code")], QStringLiteral("xxxxA111"));
    EXPECT_EQ(first[QStringLiteral("action")], 1);
    EXPECT_EQ(first[QStringLiteral("action_name")], QStringLiteral("Выключение"));
    EXPECT_EQ(first[QStringLiteral("time")], 1);
    const auto [toFile, toFileErr] = run({QStringLiteral("read"), sim->path(), read}, 0);
    ASSERT_EQ(toFile.size(), 1);
    EXPECT_EQ(toFile[0][QStringLiteral("file")], read);
    EXPECT_EQ(readFile(read), QString::fromUtf8(tableText(*held)));

    const auto [differs, differsErr] = run({QStringLiteral("compare"), sim->path(), file}, 1);
    ASSERT_EQ(differs.size(), 13); // every output differs, then the summary
    EXPECT_EQ(differs[5][QStringLiteral("output")], 6);
    EXPECT_EQ(differs[5][QStringLiteral("receiver")].toObject()[QStringLiteral("code")],
              QStringLiteral("xxxxA666"));
    EXPECT_EQ(differs[5][QStringLiteral("file")].toObject()[QStringLiteral("code")],
              QStringLiteral("xxxx1626"));
    EXPECT_EQ(differs[12][QStringLiteral("type")], QStringLiteral("summary"));
    EXPECT_EQ(differs[12][QStringLiteral("equal")], false);
    EXPECT_EQ(differs[12][QStringLiteral("differing")].toArray().size(), 12);

    const auto [written, writtenErr] =
        run({QStringLiteral("write"), sim->path(), file, QStringLiteral("--verify")}, 0);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0][QStringLiteral("equal")], true);
    EXPECT_EQ(written[0][QStringLiteral("differing")], QJsonArray());
    EXPECT_EQ(writtenErr, QString());

    // A failure stays one line on standard error, with nothing on standard output.
    const auto [refused, refusedErr] =
        run({QStringLiteral("compare"), sim->path(), dir.filePath(QStringLiteral("none"))}, 2);
    EXPECT_TRUE(refused.isEmpty());
    EXPECT_EQ(refusedErr.count(QLatin1Char('\n')), 1) << refusedErr.toStdString();

    EXPECT_EQ(jsonFaults(all), QString()) << all.toStdString();
}

#ifndef Q_OS_WIN
// A file name with DEL, a C1 control and format characters in --json: the line stays JSON (the
// characters as \uXXXX, not as the terminal's \xNN) and names the file as it is.
TEST_F(CliReceiver, JsonNamesAFileWithControlsAsItIs)
{
    startSim();
    const QString file =
        dir.filePath(QStringLiteral("t\u007F\u009B\u200E") + QString::fromUcs4(U"\U000E0001") +
                     QStringLiteral(".rctable"));
    const CliRun run =
        runCli({QStringLiteral("read"), sim->path(), file, QStringLiteral("--json")});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains(QLatin1String("\\x"))) << run.out.toStdString();
    QJsonParseError error{};
    const QJsonDocument line = QJsonDocument::fromJson(run.out.trimmed().toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    EXPECT_EQ(line.object()[QStringLiteral("file")], file);
}
#endif

TEST_F(CliReceiver, WatchPrintsEachCodeAlsoAfterAStrayByte)
{
    startSim();
    QProcess cli;
    start(cli, {QStringLiteral("watch"), sim->path()});
    ASSERT_TRUE(sim->waitForLine(QStringLiteral("- opened")));
    QString out;
    // A code glued to a stray byte is dropped with it: sent again until its line shows.
    EXPECT_TRUE(watchShows(cli, out, QStringLiteral("12AB00FF"))) << out.toStdString();
    sim->command(QStringLiteral("raw AA"));
    ASSERT_TRUE(sim->waitForLine(QStringLiteral("> raw AA")));
    EXPECT_TRUE(watchShows(cli, out, QStringLiteral("0000000A"))) << out.toStdString();
    endWatch(cli);
}

// A far end that floods bytes forming no code never falls silent for 200 ms: what watch gathers
// is dropped once it is longer than a reply, so memory stays bounded and the next code counts.
TEST_F(CliReceiver, WatchDropsAFloodOnceItIsLongerThanAReply)
{
    startSim();
    QProcess cli;
    const QString trace = dir.filePath(QStringLiteral("trace.txt"));
    start(cli, {QStringLiteral("watch"), sim->path(), QStringLiteral("--trace-file"), trace});
    ASSERT_TRUE(sim->waitForLine(QStringLiteral("- opened")));
    QString out;
    ASSERT_TRUE(watchShows(cli, out, QStringLiteral("12AB00FF"))) << out.toStdString();
    const QString flood = QStringLiteral("AA ").repeated(50).trimmed();
    sim->command(QStringLiteral("raw ") + flood);
    ASSERT_TRUE(sim->waitForLine(QStringLiteral("> raw AA AA")));
    // Once the program has read the whole flood (its trace shows the bytes in), the flood has
    // been dropped, and a code sent then comes in a read of its own.
    const auto floodRead = [&] {
        int bytes = 0;
        for (const QString& line : readFile(trace).split(QLatin1Char('\n'))) {
            if (line.contains(QLatin1String(" ms in ")))
                bytes += int(line.count(QLatin1String("AA")));
        }
        return bytes >= 50;
    };
    const QDeadlineTimer deadline(Deadline);
    while (!floodRead() && !deadline.hasExpired())
        cli.waitForReadyRead(50);
    ASSERT_TRUE(floodRead()) << readFile(trace).toStdString();
    // Sent once, right after the flood: before the silence would have dropped it.
    EXPECT_TRUE(watchShows(cli, out, QStringLiteral("0000000A"), false)) << out.toStdString();
    endWatch(cli);
}

#ifndef Q_OS_WIN
// The bench loop against receivers whose port appears and goes: a simulator linked at the
// program's port for each unit, quit (which takes its link away) once the unit is told.
class CliProgram : public ::testing::Test
{
protected:
    QString port() const { return dir.filePath(QStringLiteral("port")); }
    QString log() const { return dir.filePath(QStringLiteral("units.csv")); }

    void startProgram(const QStringList& more = {})
    {
        const QString file = writeFile(dir, QStringLiteral("t.rctable"), tableText(fileTable()));
        start(cli, QStringList{QStringLiteral("program"), file, QStringLiteral("--port"), port(),
                               QStringLiteral("--log"), log()} +
                       more);
    }

    void plugIn(QStringList args = {})
    {
        args << QStringLiteral("--no-pace") << QStringLiteral("--link") << port();
        sim = std::make_unique<SimProcess>(args);
        ASSERT_TRUE(sim->start()) << sim->error().toStdString();
    }

    // Waits until the program has printed count lines.
    bool waitForLines(int count)
    {
        const QDeadlineTimer deadline(Deadline);
        while (out.count(QLatin1Char('\n')) < count && !deadline.hasExpired()) {
            cli.waitForReadyRead(int(std::min<qint64>(200, deadline.remainingTime())));
            out += QString::fromUtf8(cli.readAllStandardOutput());
        }
        return out.count(QLatin1Char('\n')) >= count;
    }

    void interrupt() { ::kill(pid_t(cli.processId()), SIGINT); }

    CliRun end()
    {
        CliRun run = finish(cli);
        run.out = out + run.out;
        return run;
    }

    QStringList logRows() const
    {
        return readFile(log()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    QProcess cli;
    QString out;
    std::unique_ptr<SimProcess> sim;
};

// Each unit is unplugged and the next plugged in at once: the simulator's link is made again
// before the loop can have looked.
TEST_F(CliProgram, TwoUnitsStoreAndAThirdThatDoesNotIsToldLoudly)
{
    {
        QFile old(log());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("time,port,serial,result\r\nearlier,ttyUSB0,,готово\r\n");
    }
    startProgram();
    for (int unit = 1; unit <= 3; ++unit) {
        SCOPED_TRACE(unit);
        plugIn(unit == 3 ? QStringList{QStringLiteral("--drop-write"), QStringLiteral("5")}
                         : QStringList{});
        ASSERT_TRUE(waitForLines(unit)) << out.toStdString();
        const auto held = sim->dump();
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(*held == fileTable(), unit != 3);
        sim.reset(); // unplugged
    }
    interrupt(); // between units
    const CliRun run = end();
    EXPECT_EQ(run.status, 1);
    // What it waits for, once at the start and once after each unit (unless Ctrl+C came while
    // the last one was still going).
    const QStringList waits = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_GE(waits.size(), 3) << run.err.toStdString();
    EXPECT_LE(waits.size(), 4) << run.err.toStdString();
    for (const QString& wait : waits)
        EXPECT_EQ(wait, QStringLiteral("Жду приёмник на %1…").arg(port())) << run.err.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    const QString when = QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ");
    for (int unit = 0; unit < 2; ++unit)
        EXPECT_TRUE(QRegularExpression(when + QRegularExpression::escape(port()) + " - готово$")
                        .match(lines[unit])
                        .hasMatch())
            << lines[unit].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QLatin1Char('\a'))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(
        port() + QStringLiteral(" - НЕ ГОТОВО: ОТЛИЧАЮТСЯ ВЫХОДЫ 06, 07, 08, 09, 10, 11, 12")))
        << lines[2].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("Готово: 2, не готово: 1"));

    const QStringList rows = logRows();
    ASSERT_EQ(rows.size(), 5) << readFile(log()).toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("time,port,serial,result"));
    EXPECT_EQ(rows[1], QStringLiteral("earlier,ttyUSB0,,готово")); // kept
    const QRegularExpression iso(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d),"));
    for (int row = 2; row < 5; ++row)
        EXPECT_TRUE(iso.match(rows[row]).hasMatch()) << rows[row].toStdString();
    EXPECT_TRUE(rows[2].endsWith(port() + QStringLiteral(",,готово")));
    EXPECT_TRUE(rows[4].endsWith(
        port() + QStringLiteral(",,\"не готово: Отличаются выходы 06, 07, 08, 09, 10, "
                                "11, 12\"")))
        << rows[4].toStdString();
}

// The summary after the units' lines: a line for each station, whose one unit was done or
// not, then the total.
void expectStationSummary(const QStringList& lines, const QStringList& ports,
                          const std::vector<bool>& done)
{
    const int first = int(lines.size() - ports.size() - 1);
    int total = 0;
    for (int station = 0; station < int(ports.size()); ++station) {
        EXPECT_EQ(lines.value(first + station), QStringLiteral("%1 — готово: %2, не готово: %3")
                                                    .arg(ports[station])
                                                    .arg(done[station] ? 1 : 0)
                                                    .arg(done[station] ? 0 : 1));
        total += done[station] ? 1 : 0;
    }
    EXPECT_EQ(lines.value(lines.size() - 1),
              QStringLiteral("Готово: %1, не готово: %2").arg(total).arg(ports.size() - total));
}

// Three stations named with --port, a unit plugged into each at once, the second storing only
// part of the frame: one line and one whole log row a unit, the failure loud, then a line for
// each station and one for all.
TEST_F(CliProgram, ThreeStationsProgramThreeUnitsAtOnce)
{
    const QStringList ports{dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b")),
                            dir.filePath(QStringLiteral("c"))};
    const QString file = writeFile(dir, QStringLiteral("t.rctable"), tableText(fileTable()));
    start(cli, {QStringLiteral("program"), file, QStringLiteral("--port"), ports[0],
                QStringLiteral("--port"), ports[1], QStringLiteral("--port"), ports[2],
                QStringLiteral("--log"), log()});
    std::vector<std::unique_ptr<SimProcess>> units;
    for (const QString& at : ports) {
        QStringList args{QStringLiteral("--no-pace"), QStringLiteral("--link"), at};
        if (at == ports[1])
            args << QStringLiteral("--drop-write") << QStringLiteral("5");
        units.push_back(std::make_unique<SimProcess>(args));
        ASSERT_TRUE(units.back()->start()) << units.back()->error().toStdString();
    }
    ASSERT_TRUE(waitForLines(3)) << out.toStdString();
    for (int unit = 0; unit < 3; ++unit)
        EXPECT_EQ(units[unit]->dump() == fileTable(), unit != 1) << unit;
    interrupt();
    const CliRun run = end();
    EXPECT_EQ(run.status, 1);

    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7) << run.out.toStdString();
    QStringList told;
    for (const QString& line : lines.mid(0, 3)) {
        const bool loud = line.startsWith(QLatin1Char('\a'));
        const QString port = line.section(QLatin1Char(' '), 2, 2);
        told << port;
        EXPECT_EQ(loud, port == ports[1]) << line.toStdString();
        EXPECT_TRUE(line.endsWith(loud ? QStringLiteral(" - НЕ ГОТОВО: ОТЛИЧАЮТСЯ ВЫХОДЫ 06, 07, "
                                                        "08, 09, 10, 11, 12")
                                       : QStringLiteral(" - готово")))
            << line.toStdString();
    }
    told.sort();
    EXPECT_EQ(told, ports);
    expectStationSummary(lines, ports, {true, false, true});
    for (const QString& port : ports)
        EXPECT_TRUE(run.err.contains(QStringLiteral("Жду приёмник на %1…\n").arg(port)))
            << run.err.toStdString();

    const QStringList rows = logRows();
    ASSERT_EQ(rows.size(), 4) << readFile(log()).toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("time,port,serial,result"));
    QStringList logged;
    const QRegularExpression row(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d),([^,]+),,(готово|\"не "
        "готово: Отличаются выходы 06, 07, 08, 09, 10, 11, 12\")$"));
    for (const QString& text : rows.mid(1)) {
        const QRegularExpressionMatch match = row.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        EXPECT_EQ(match.captured(3) == QStringLiteral("готово"), match.captured(2) != ports[1])
            << text.toStdString();
        logged << match.captured(2);
    }
    logged.sort();
    EXPECT_EQ(logged, ports);
}

// A unit that keeps its station waiting (a receiver that never answers the read back) holds up
// no other: a unit plugged in meanwhile on another station is told first.
TEST_F(CliProgram, ASlowStationHoldsUpNoOther)
{
    const QString slow = dir.filePath(QStringLiteral("slow"));
    const QString file = writeFile(dir, QStringLiteral("t.rctable"), tableText(fileTable()));
    start(cli, {QStringLiteral("program"), file, QStringLiteral("--port"), slow,
                QStringLiteral("--port"), port(), QStringLiteral("--json")});
    SimProcess silent({QStringLiteral("--no-pace"), QStringLiteral("--ignore-reads"),
                       QStringLiteral("--link"), slow});
    ASSERT_TRUE(silent.start()) << silent.error().toStdString();
    ASSERT_TRUE(silent.waitForLine(QStringLiteral("< ignored-read 31")));
    plugIn();
    ASSERT_TRUE(waitForLines(2)) << out.toStdString();
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(jsonLine(lines[0])[QStringLiteral("port")], port()) << out.toStdString();
    EXPECT_EQ(jsonLine(lines[0])[QStringLiteral("done")], true) << out.toStdString();
    EXPECT_EQ(jsonLine(lines[1])[QStringLiteral("port")], slow) << out.toStdString();
    EXPECT_EQ(jsonLine(lines[1])[QStringLiteral("done")], false) << out.toStdString();
    interrupt();
    const CliRun run = end();
    EXPECT_EQ(run.status, 1);
    const QStringList all = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(all.size(), 3) << run.out.toStdString();
    const QJsonObject summary = jsonLine(all[2]);
    EXPECT_EQ(summary[QStringLiteral("port")], QJsonValue());
    EXPECT_EQ(summary[QStringLiteral("stations")],
              QJsonArray({QJsonObject{{"port", slow}, {"done", 0}, {"not_done", 1}},
                          QJsonObject{{"port", port()}, {"done", 1}, {"not_done", 0}}}));
    EXPECT_EQ(jsonFaults(run.out), QString()) << run.out.toStdString();
}

// A unit's state as the simulator's --state file holds it.
QByteArray stateText(const SimProcess::Table& table)
{
    QByteArray text;
    for (const auto& output : table)
        text += QByteArray::fromStdString(sim::outputText(output)) + '\n';
    return text;
}

// Each unit's old table in the backup folder, named by the time and the unit, and in the log.
TEST_F(CliProgram, BackupDirKeepsEachUnitsOldTableAndTheLogNamesIt)
{
    const QString backups = dir.filePath(QStringLiteral("old"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("old")));
    startProgram({QStringLiteral("--backup-dir"), backups});
    SimProcess::Table held[2] = {fileTable(), fileTable()};
    held[0][2] = {0xB3, 0x33, 2, 16};
    held[1][11] = {0xC1, 0x2C, 0, 1};
    for (int unit = 1; unit <= 2; ++unit) {
        SCOPED_TRACE(unit);
        const QString state =
            writeFile(dir, QStringLiteral("state%1").arg(unit), stateText(held[unit - 1]));
        plugIn({QStringLiteral("--state"), state});
        ASSERT_TRUE(waitForLines(unit)) << out.toStdString();
        EXPECT_EQ(sim->dump(), fileTable());
        sim.reset();
    }
    interrupt();
    const CliRun run = end();
    EXPECT_EQ(run.status, 0) << run.out.toStdString();

    const QStringList rows = logRows();
    ASSERT_EQ(rows.size(), 3) << readFile(log()).toStdString();
    EXPECT_EQ(rows[0], QStringLiteral("time,port,serial,result,backup"));
    const QString unitName = QString(port()).replace(QLatin1Char('/'), QLatin1Char('_'));
    const QRegularExpression named(QStringLiteral(",готово,(\\d{8}T\\d{6}Z-%1(-2)?\\.rctable)$")
                                       .arg(QRegularExpression::escape(unitName)));
    for (int unit = 1; unit <= 2; ++unit) {
        SCOPED_TRACE(unit);
        const QRegularExpressionMatch match = named.match(rows[unit]);
        ASSERT_TRUE(match.hasMatch()) << rows[unit].toStdString();
        EXPECT_EQ(readFile(QDir(backups).filePath(match.captured(1))),
                  QString::fromUtf8(tableText(held[unit - 1])));
    }
    EXPECT_EQ(QDir(backups).entryList(QDir::Files).size(), 2);
}

// A log begun by a run with other columns is refused before any unit, and kept as it was.
TEST_F(CliProgram, ALogWithAnotherHeaderIsRefusedAndNothingIsSent)
{
    const QString file = writeFile(dir, QStringLiteral("t.rctable"), tableText(fileTable()));
    const QString backups = dir.path();
    struct Case
    {
        QByteArray log;
        QStringList extra;
    };
    const Case cases[] = {
        {"time,port,serial,result\r\nearlier,ttyUSB0,,готово\r\n", {"--backup-dir", backups}},
        {"time,port,serial,result,backup\r\n", {}},
        {"time,port,serial,result,backup", {}},
        {"time,port,serial,results\n", {}},
    };
    plugIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log.toStdString());
        writeFile(dir, QStringLiteral("units.csv"), c.log);
        const CliRun run =
            runCli(QStringList{QStringLiteral("program"), file, QStringLiteral("--port"), port(),
                               QStringLiteral("--log"), log()} +
                   c.extra);
        EXPECT_EQ(run.status, 2);
        expectOneErrorLine(run,
                           QStringLiteral("Журнал %1 начинается не с заголовка «%2» этого "
                                          "запуска")
                               .arg(log(), c.extra.isEmpty()
                                               ? QStringLiteral("time,port,serial,result")
                                               : QStringLiteral("time,port,serial,result,backup")));
        EXPECT_EQ(readFile(log()).toUtf8(), c.log);
    }
    sim->command(QStringLiteral("dump"));
    ASSERT_TRUE(sim->waitForLine(QStringLiteral("end")));
    for (const QString& line : sim->lines().mid(1))
        EXPECT_NE(line, QStringLiteral("- opened"));
    // A log with the same header, its line ended as an editor may end it, takes this run's rows.
    writeFile(dir, QStringLiteral("units.csv"), "time,port,serial,result\n");
    startProgram();
    ASSERT_TRUE(waitForLines(1)) << out.toStdString();
    interrupt();
    EXPECT_EQ(end().status, 0);
    const QStringList lines = readFile(log()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << readFile(log()).toStdString();
    EXPECT_TRUE(lines[1].endsWith(port() + QStringLiteral(",,готово\r"))) << lines[1].toStdString();
}

// Standard output closed early (`| true`): the unit's row is in the log all the same, and the
// loop ends with status 5 instead of being killed by SIGPIPE.
TEST_F(CliProgram, JsonGivesAUnitPerReceiverAndTheSummaryAsTheManualPageSays)
{
    startProgram({QStringLiteral("--json")});
    plugIn();
    ASSERT_TRUE(waitForLines(1)) << out.toStdString();
    sim.reset();
    interrupt();
    const CliRun run = end();
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
    const QJsonObject unit = jsonLine(lines[0]);
    EXPECT_EQ(unit[QStringLiteral("type")], QStringLiteral("unit"));
    EXPECT_EQ(unit[QStringLiteral("port")], port());
    EXPECT_EQ(unit[QStringLiteral("done")], true);
    EXPECT_EQ(unit[QStringLiteral("failure")], QJsonValue());
    const QJsonObject summary = jsonLine(lines[1]);
    EXPECT_EQ(summary[QStringLiteral("done")], 1);
    EXPECT_EQ(summary[QStringLiteral("not_done")], 0);
    EXPECT_EQ(jsonFaults(run.out), QString()) << run.out.toStdString();
}

TEST_F(CliProgram, AClosedPipeCostsNoRowAndEndsTheLoopWithStatusFive)
{
    const QString file = writeFile(dir, QStringLiteral("t.rctable"), tableText(fileTable()));
    const QString command = QStringLiteral("'%1' program '%2' --port '%3' --log '%4' | true; "
                                           "echo status=${PIPESTATUS[0]} >&2")
                                .arg(program(), file, port(), log());
    QProcess shell;
    shell.setProcessEnvironment(russian());
    shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), command});
    ASSERT_TRUE(shell.waitForStarted(Deadline));
    plugIn();
    ASSERT_TRUE(shell.waitForFinished(Deadline));
    const QString err = QString::fromUtf8(shell.readAllStandardError());
    EXPECT_TRUE(err.endsWith(QStringLiteral("status=5\n"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("rc-configurator-cli: Стандартный вывод не принял "
                                            "текст: ")))
        << err.toStdString();
    const QStringList rows = logRows();
    ASSERT_EQ(rows.size(), 2) << readFile(log()).toStdString();
    EXPECT_TRUE(rows[1].endsWith(port() + QStringLiteral(",,готово"))) << rows[1].toStdString();
    EXPECT_EQ(sim->dump(), fileTable());
}

// Ctrl+C, a kill and a closed terminal (its hang-up) alike.
TEST_F(CliProgram, CtrlCOrAClosedTerminalDuringAUnitLetsItFinishAndASecondEndsItNotDone)
{
    struct Case
    {
        int signal;
        int presses;
    };
    const Case cases[] = {{SIGINT, 1}, {SIGINT, 2}, {SIGTERM, 1}, {SIGHUP, 1}, {SIGHUP, 2}};
    for (const auto [signal, presses] : cases) {
        SCOPED_TRACE(strsignal(signal));
        SCOPED_TRACE(presses);
        out.clear();
        QFile::remove(log());
        startProgram();
        // A receiver that takes its time to store keeps the unit going for a second.
        plugIn({QStringLiteral("--store-delay"), QStringLiteral("1000")});
        ASSERT_TRUE(sim->waitForLine(QStringLiteral("< ignored-read 31")));
        for (int i = 0; i < presses; ++i) {
            ::kill(pid_t(cli.processId()), signal);
            QThread::msleep(50); // two presses, not one signal told twice
        }
        const CliRun run = end();
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
        if (presses == 1) {
            EXPECT_EQ(run.status, 0);
            EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" готово"))) << lines[0].toStdString();
            EXPECT_EQ(lines[1], QStringLiteral("Готово: 1, не готово: 0"));
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" НЕ ГОТОВО: ПРЕРВАНО")))
                << lines[0].toStdString();
            EXPECT_EQ(lines[1], QStringLiteral("Готово: 0, не готово: 1"));
            EXPECT_TRUE(logRows().value(1).endsWith(QStringLiteral(",не готово: прервано")));
        }
        if (presses == 1) {
            EXPECT_TRUE(logRows().value(1).endsWith(QStringLiteral(",готово")))
                << readFile(log()).toStdString();
        }
        sim.reset();
    }
}

// Names from outside as they were given: a port whose name holds a line break and small letters,
// and a backup folder that has become a plain file once the loop runs. Every line for the person
// shows the break as \x0A and keeps the names' letters, also in the loud line, whose own words
// alone are in capitals, the reason among them in the program's words; the log holds the name
// as it is.
TEST_F(CliProgram, OutsideNamesStayAsGivenInEveryLine)
{
    const QString unit = dir.filePath(QStringLiteral("unit\nlower"));
    const QString other = dir.filePath(QStringLiteral("other\tport"));
    const QString small = dir.filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkdir(small));
    const QString file = writeFile(dir, QStringLiteral("t.rctable"), tableText(fileTable()));
    start(cli, {QStringLiteral("program"), file, QStringLiteral("--port"), unit,
                QStringLiteral("--port"), other, QStringLiteral("--log"), log(),
                QStringLiteral("--backup-dir"), small});
    QString err;
    ASSERT_TRUE(waitUntil(
        [&] {
            err += QString::fromUtf8(cli.readAllStandardError());
            return err.count(QLatin1Char('\n')) >= 2;
        },
        Deadline));
    const QString shownUnit = QString(unit).replace(QLatin1Char('\n'), QLatin1String("\\x0A"));
    const QString shownOther = QString(other).replace(QLatin1Char('\t'), QLatin1String("\\x09"));
    EXPECT_EQ(
        err,
        QStringLiteral("Жду приёмник на %1…\nЖду приёмник на %2…\n").arg(shownUnit, shownOther));
    ASSERT_TRUE(QDir(small).removeRecursively());
    writeFile(dir, QStringLiteral("small"), "a plain file now");
    sim = std::make_unique<SimProcess>(
        QStringList{QStringLiteral("--no-pace"), QStringLiteral("--link"), unit});
    ASSERT_TRUE(sim->start()) << sim->error().toStdString();
    ASSERT_TRUE(waitForLines(1)) << out.toStdString();
    interrupt();
    const CliRun run = end();
    EXPECT_EQ(run.status, 1);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    const QString loud = lines[0];
    EXPECT_TRUE(loud.startsWith(QLatin1Char('\a'))) << loud.toStdString();
    EXPECT_TRUE(loud.contains(
        QStringLiteral(" %1 - НЕ ГОТОВО: ТАБЛИЦА НЕ СОХРАНЕНА В ФАЙЛ %2/").arg(shownUnit, small)))
        << loud.toStdString();
    // The backup's name after the folder's: the port's name made safe, as it was given.
    EXPECT_TRUE(loud.contains(QStringLiteral("unit_lower.rctable: "))) << loud.toStdString();
    EXPECT_TRUE(loud.endsWith(QStringLiteral("ЭТО НЕ ПАПКА)"))) << loud.toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("%1 — готово: 0, не готово: 1").arg(shownUnit));
    EXPECT_EQ(lines[2], QStringLiteral("%1 — готово: 0, не готово: 0").arg(shownOther));
    EXPECT_EQ(lines[3], QStringLiteral("Готово: 0, не готово: 1"));
    const QString logged = readFile(log());
    EXPECT_TRUE(logged.contains(
        QStringLiteral(",\"%1\",,не готово: Таблица не сохранена в файл %2/").arg(unit, small)))
        << logged.toStdString();
}

// Two stations whose names come to reach one device only once the loop runs (a link made later
// to the unit on the other): the unit is programmed and told once.
TEST_F(CliProgram, NamesThatComeToReachOneDeviceLaterServeItOnce)
{
    const QString first = dir.filePath(QStringLiteral("a"));
    const QString second = dir.filePath(QStringLiteral("b"));
    const QString file = writeFile(dir, QStringLiteral("t.rctable"), tableText(fileTable()));
    start(cli, {QStringLiteral("program"), file, QStringLiteral("--port"), first,
                QStringLiteral("--port"), second, QStringLiteral("--log"), log()});
    QString err; // the loop waits: past the check at the start
    ASSERT_TRUE(waitUntil(
        [&] {
            err += QString::fromUtf8(cli.readAllStandardError());
            return err.count(QLatin1Char('\n')) >= 2;
        },
        Deadline));
    sim = std::make_unique<SimProcess>(
        QStringList{QStringLiteral("--no-pace"), QStringLiteral("--link"), first});
    ASSERT_TRUE(sim->start()) << sim->error().toStdString();
    ASSERT_TRUE(QFile::link(sim->path(), second));
    ASSERT_TRUE(waitForLines(1)) << out.toStdString();
    // Three looks at the ports go by without a second unit.
    const QDeadlineTimer looks(1500);
    while (!looks.hasExpired()) {
        cli.waitForReadyRead(int(looks.remainingTime()));
        out += QString::fromUtf8(cli.readAllStandardOutput());
    }
    interrupt();
    const CliRun run = end();
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" - готово"))) << lines[0].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("Готово: 1, не готово: 0"));
    EXPECT_EQ(logRows().size(), 2) << readFile(log()).toStdString();
    sim->readFor(200);
    EXPECT_EQ(sim->lines().count(QStringLiteral("- opened")), 1)
        << sim->lines().join(QLatin1Char('\n')).toStdString();
}

// A backup folder that is a plain file is refused at the start in the program's own words.
TEST_F(CliProgram, ABackupFolderThatIsAFileIsRefusedInTheProgramsWords)
{
    const QString plain = writeFile(dir, QStringLiteral("old"), "a plain file");
    startProgram({QStringLiteral("--backup-dir"), plain});
    const CliRun run = end();
    EXPECT_EQ(run.status, 5);
    expectOneErrorLine(run, QStringLiteral("Папка %1 для старых настроек недоступна: не удалось "
                                           "создать файл в папке %1 (это не папка)")
                                .arg(plain));
}

// Whether a SIGINT sent to pid is still waiting for the process to take it.
bool ctrlCPending(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false; // ended
    const QStringList lines = QString::fromLatin1(status.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("ShdPnd:")) ||
            line.startsWith(QLatin1String("SigPnd:"))) {
            if (line.section(QLatin1Char(':'), 1).trimmed().toULongLong(nullptr, 16) &
                (1ULL << (SIGINT - 1)))
                return true;
        }
    }
    return false;
}

// Three stations, each with a unit in hand that is slow to answer the read back. One Ctrl+C
// lets every unit finish; two end the loop at once, each unit told and logged as interrupted
// (a receiver that never answers would have failed its verification 3 s later).
TEST_F(CliProgram, CtrlCWithThreeStationsBusyWaitsForAllAndASecondEndsThemAllNotDone)
{
    const QStringList ports{dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b")),
                            dir.filePath(QStringLiteral("c"))};
    const QString file = writeFile(dir, QStringLiteral("t.rctable"), tableText(fileTable()));
    struct Case
    {
        int presses;
        QStringList receiver;
    };
    const Case cases[] = {
        {1, {"--store-delay", "1500"}},
        {2, {"--ignore-reads"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses);
        out.clear();
        QFile::remove(log());
        start(cli, {QStringLiteral("program"), file, QStringLiteral("--port"), ports[0],
                    QStringLiteral("--port"), ports[1], QStringLiteral("--port"), ports[2],
                    QStringLiteral("--log"), log()});
        std::vector<std::unique_ptr<SimProcess>> units;
        for (const QString& at : ports) {
            units.push_back(std::make_unique<SimProcess>(
                QStringList{QStringLiteral("--no-pace"), QStringLiteral("--link"), at} +
                c.receiver));
            ASSERT_TRUE(units.back()->start()) << units.back()->error().toStdString();
        }
        for (const auto& unit : units)
            ASSERT_TRUE(unit->waitForLine(QStringLiteral("< ignored-read 31")));
        const pid_t pid = pid_t(cli.processId());
        for (int i = 0; i < c.presses; ++i) {
            ::kill(pid, SIGINT);
            // Taken before the next is sent: two presses, not one signal told twice.
            ASSERT_TRUE(waitUntil([&] { return !ctrlCPending(pid); }, Deadline));
        }
        const CliRun run = end();
        const bool finished = c.presses == 1;
        EXPECT_EQ(run.status, finished ? 0 : 1) << run.err.toStdString();

        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 7) << run.out.toStdString();
        QStringList told;
        for (const QString& line : lines.mid(0, 3)) {
            told << line.section(QLatin1Char(' '), 2, 2);
            EXPECT_EQ(line.startsWith(QLatin1Char('\a')), !finished) << line.toStdString();
            EXPECT_TRUE(line.endsWith(finished ? QStringLiteral(" - готово")
                                               : QStringLiteral(" - НЕ ГОТОВО: ПРЕРВАНО")))
                << line.toStdString();
        }
        told.sort();
        EXPECT_EQ(told, ports);
        expectStationSummary(lines, ports, {finished, finished, finished});

        const QStringList rows = logRows();
        ASSERT_EQ(rows.size(), 4) << readFile(log()).toStdString();
        QStringList logged;
        for (const QString& row : rows.mid(1)) {
            logged << row.section(QLatin1Char(','), 1, 1);
            EXPECT_TRUE(row.endsWith(finished ? QStringLiteral(",,готово")
                                              : QStringLiteral(",,не готово: прервано")))
                << row.toStdString();
        }
        logged.sort();
        EXPECT_EQ(logged, ports);
        if (finished) {
            for (int unit = 0; unit < 3; ++unit)
                EXPECT_EQ(units[unit]->dump(), fileTable()) << unit;
        }
    }
}
#endif

#ifndef Q_OS_WIN
// What the person keeps: special files and planted links named as FILE or as the log are
// refused at once, before the port is opened, and stay as they were.
class CliKeeps : public CliReceiver
{
protected:
    void SetUp() override
    {
        startSim();
        good = writeFile(dir, QStringLiteral("good.rctable"), tableText(fileTable()));
        fifo = dir.filePath(QStringLiteral("ff"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        device = dir.filePath(QStringLiteral("nulldev")); // the device of /dev/null
        if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
        }
    }

    // Nothing reached the receiver: it logged no open.
    void expectPortUntouched()
    {
        sim->command(QStringLiteral("dump"));
        ASSERT_TRUE(sim->waitForLine(QStringLiteral("end")));
        for (const QString& line : logged())
            EXPECT_NE(line, QStringLiteral("- opened"));
    }

    QString good, fifo, device;
};

TEST_F(CliKeeps, ASpecialFileIsRefusedAtOnceAndKept)
{
    struct Case
    {
        QStringList args;
        int status;
        QString err;
    };
    const QString notPlain = QStringLiteral(", а не обычный файл");
    // Nothing is opened to be refused: an open of a serial port resets many boards, and a
    // reader of the FIFO would see its end (the kernel tells each open to inotify).
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(fifo).constData(), IN_OPEN), 0);
    struct stat node
    {};
    if (::lstat(QFile::encodeName(device).constData(), &node) == 0 && S_ISCHR(node.st_mode)) {
        ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(device).constData(), IN_OPEN), 0);
    }
    const Case cases[] = {
        {{"read", sim->path(), device},
         5,
         "Таблица не сохранена в файл " + device + ": " + device + " — устройство" + notPlain},
        {{"read", sim->path(), fifo}, 5, fifo + " — именованный канал" + notPlain},
        {{"write", sim->path(), fifo}, 2, fifo + " — именованный канал" + notPlain},
        {{"write", sim->path(), good, "--backup", fifo},
         5,
         fifo + " — именованный канал" + notPlain},
        {{"compare", sim->path(), fifo}, 2, fifo + " — именованный канал" + notPlain},
        {{"program", fifo, "--port", sim->path()}, 2, fifo + " — именованный канал" + notPlain},
        {{"program", good, "--port", sim->path(), "--log", fifo},
         5,
         "Журнал " + fifo + " не записан: " + fifo + " — именованный канал" + notPlain},
        {{"program", good, "--port", sim->path(), "--log", device}, 5, " — устройство" + notPlain},
        {{"read", sim->path(), "--trace-file", fifo},
         5,
         "Журнал обмена " + fifo + " не записан: " + fifo + " — именованный канал" + notPlain},
        {{"program", device, "--port", sim->path()}, 2, device + " — устройство" + notPlain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, c.status);
        expectOneErrorLine(run, c.err);
        EXPECT_EQ(run.out, QString());
        struct stat info
        {};
        ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        ASSERT_EQ(::stat(QFile::encodeName(device).constData(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode));
        char events[4096];
        EXPECT_EQ(::read(watch, events, sizeof events), -1) << "opened";
    }
    ::close(watch);
    expectPortUntouched();
}

// Another user plants a link in a folder like /tmp that leads to a file of the one who saves.
TEST_F(CliKeeps, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to plant another user's link";
    const QString precious = writeFile(dir, QStringLiteral("precious"), "keep me\n");
    const QString shared = dir.filePath(QStringLiteral("x"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("x")));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString link = shared + QStringLiteral("/t.rctable");
    ASSERT_TRUE(QFile::link(precious, link));
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);
    const CliRun run = runCli({QStringLiteral("read"), sim->path(), link});
    EXPECT_EQ(run.status, 5);
    expectOneErrorLine(run, link + QStringLiteral(" — ссылка другого пользователя в общей папке, а "
                                                  "не обычный файл"));
    EXPECT_EQ(readFile(precious), QStringLiteral("keep me\n"));
    expectPortUntouched();
}
// The look at the lock file and Qt's own open are two steps: a FIFO planted between them still
// makes Qt's lock check wait, here stood in for by an open of the lock file that never returns.
// Ctrl+C ends such a wait with status 130; program takes its two presses.
TEST_F(CliKeeps, CtrlCEndsAnOpenThatDoesNotReturn)
{
    QString name = sim->path();
    if (name.startsWith(QStringLiteral("/dev/")))
        name = name.mid(5);
    const QString lock = QStringLiteral("/var/lock/LCK..") + name.replace('/', '_');
    const QString reached = lock + QStringLiteral(".reached");
    {
        QFile file(lock); // a plain file: the look before the open passes
        if (!file.open(QIODevice::WriteOnly))
            GTEST_SKIP() << "cannot write " << lock.toStdString();
        file.write("4242\n");
    }
    QProcessEnvironment env = russian();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(RC_STUCK_OPEN));
    env.insert(QStringLiteral("RC_STUCK_OPEN"), lock);
    env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                   QStringLiteral(":verify_asan_link_order=0"));
    struct Case
    {
        QStringList args;
        int presses;
    };
    const Case cases[] = {
        {{"read", sim->path()}, 1},
        {{"program", good, "--port", sim->path()}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        QFile::remove(reached);
        QProcess cli;
        start(cli, c.args, env);
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(reached); }, Deadline));
        for (int i = 0; i < c.presses; ++i) {
            ::kill(pid_t(cli.processId()), SIGINT);
            QThread::msleep(50); // two presses, not one signal told twice
        }
        const CliRun run = finish(cli);
        EXPECT_EQ(run.status, 130);
    }
    QFile::remove(lock);
    QFile::remove(reached);
}

// Standard output that cannot take what was printed (a full disk) fails the command.
TEST_F(CliKeeps, StandardOutputThatFailsIsStatusFive)
{
    const QStringList commands[] = {
        {"read", sim->path()},
        {"ports"},
        {"compare", sim->path(), good}, // the simulator's defaults differ from the file
        {"--help"},
    };
    for (const QStringList& args : commands) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        QProcess cli;
        cli.setStandardOutputFile(QStringLiteral("/dev/full"));
        start(cli, args);
        const CliRun run = finish(cli);
        if (args.first() == QLatin1String("ports") && run.status == 0)
            continue; // no ports on this machine: nothing was printed
        EXPECT_EQ(run.status, 5);
        expectOneErrorLine(run, QStringLiteral("Стандартный вывод не принял текст: "));
    }

    // watch ends at its first code that cannot be printed.
    QProcess watch;
    watch.setStandardOutputFile(QStringLiteral("/dev/full"));
    start(watch, {QStringLiteral("watch"), sim->path()});
    ASSERT_TRUE(sim->waitForLine(QStringLiteral("- opened")));
    ASSERT_TRUE(waitUntil(
        [&] {
            sim->command(QStringLiteral("code 12AB00FF"));
            return watch.waitForFinished(300);
        },
        Deadline));
    CliRun run;
    run.status = watch.exitStatus() == QProcess::NormalExit ? watch.exitCode() : -1;
    run.err = QString::fromUtf8(watch.readAllStandardError());
    EXPECT_EQ(run.status, 5);
    expectOneErrorLine(run, QStringLiteral("Стандартный вывод не принял текст: "));
}

// The log named as the table file itself, by its path or through a link, is refused before
// anything is sent; the file stays as it was.
TEST_F(CliKeeps, TheLogCannotBeTheTableFile)
{
    const QString link = dir.filePath(QStringLiteral("units.csv"));
    ASSERT_TRUE(QFile::link(good, link));
    const QString before = readFile(good);
    for (const QString& log : {good, link, dir.path() + QStringLiteral("/./good.rctable")}) {
        SCOPED_TRACE(log.toStdString());
        const CliRun run = runCli({QStringLiteral("program"), good, QStringLiteral("--port"),
                                   sim->path(), QStringLiteral("--log"), log});
        EXPECT_EQ(run.status, 2);
        expectOneErrorLine(run, QStringLiteral(" — это сам файл таблицы"));
        EXPECT_EQ(readFile(good), before);
    }
    expectPortUntouched();
}

// The trace appended to the receiver's old table would be lost when that is saved over it.
TEST_F(CliKeeps, TheTraceCannotBeTheBackup)
{
    const QString old = dir.filePath(QStringLiteral("old.rctable"));
    const CliRun run =
        runCli({QStringLiteral("write"), sim->path(), good, QStringLiteral("--backup"), old,
                QStringLiteral("--trace-file"), old});
    EXPECT_EQ(run.status, 2);
    expectOneErrorLine(run, QStringLiteral("Журнал обмена %1 — это файл %1").arg(old));
    EXPECT_FALSE(QFileInfo::exists(old));
    expectPortUntouched();
}

// Someone made the file read-only on purpose: every command that would write it refuses,
// naming the file, before the port is opened (as root too, who could write it).
TEST_F(CliKeeps, AWriteProtectedFileIsKeptByEveryCommand)
{
    // Whatever it holds (here a log's header, which the bench loop reads first).
    const QByteArray kept = "time,port,serial,result\r\n";
    const QString golden = writeFile(dir, QStringLiteral("golden.rctable"), kept);
    ASSERT_EQ(::chmod(QFile::encodeName(golden).constData(), 0444), 0);
    const QString refusal = golden + QStringLiteral(" защищён от записи");
    struct Case
    {
        QStringList args;
        QString err;
    };
    const Case cases[] = {
        {{"read", sim->path(), golden}, "Таблица не сохранена в файл " + golden + ": " + refusal},
        {{"sheet", good, golden}, refusal},
        {{"write", sim->path(), good, "--backup", golden}, refusal},
        {{"read", sim->path(), "--trace-file", golden},
         "Журнал обмена " + golden + " не записан: " + refusal},
        {{"program", good, "--port", sim->path(), "--log", golden}, refusal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.status, 5);
        expectOneErrorLine(run, c.err);
        EXPECT_EQ(readFile(golden), QString::fromUtf8(kept));
        struct stat info
        {};
        ASSERT_EQ(::stat(QFile::encodeName(golden).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0444u);
    }
    expectPortUntouched();
}

// The command line run through the shell, so that an argument may hold any bytes.
CliRun runCliBytes(const QByteArray& line)
{
    QProcess cli;
    cli.setProcessEnvironment(russian());
    cli.start(QStringLiteral("/bin/sh"),
              {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + QString::fromLatin1(line),
               program()});
    return finish(cli);
}

// A name of bytes that are no UTF-8 (a CP1251 name from an older system) opens as it is and is
// shown with those bytes as \xNN, on its lines and in JSON.
TEST_F(CliKeeps, ANameThatIsNoUtf8OpensAsItIs)
{
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray name = folder + "/t\xFF\xFE.rctable";
    const QString shown = dir.path() + QStringLiteral("/t\\xFF\\xFE.rctable");
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray table = tableText(fileTable());
    ASSERT_EQ(::write(fd, table.constData(), std::size_t(table.size())), table.size());
    ::close(fd);
    const QByteArray port = QFile::encodeName(sim->path());
    // The names in printf's octal: the shell passes the bytes on as they are.
    const QByteArray quoted = "\"$(printf '" + folder + "/t\\377\\376.rctable')\"";
    CliRun run = runCliBytes("compare --json " + port + " " + quoted);
    EXPECT_TRUE(run.status == 0 || run.status == 1) << run.err.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(jsonLine(lines.last()).value(QStringLiteral("file")).toString(), shown);
    EXPECT_EQ(jsonFaults(run.out), QString());

    const QByteArray saved = folder + "/r\xFF.rctable";
    run = runCliBytes("read " + port + " \"$(printf '" + folder + "/r\\377.rctable')\"");
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out,
              QStringLiteral("Таблица сохранена в файл %1/r\\xFF.rctable\n").arg(dir.path()));
    EXPECT_EQ(::access(saved.constData(), F_OK), 0);

    run = runCliBytes("write " + port + " " + quoted + " --backup " + quoted);
    EXPECT_EQ(run.status, 2);
    expectOneErrorLine(
        run, QStringLiteral("Файл %1 для старых настроек — это сам файл таблицы").arg(shown));
}
#endif

} // namespace
