// TBComPort on Qt's line over pseudo-terminals: open and close with each failure's message
// (missing, busy, no rights, not a serial port), bytes written and received exactly, the
// notifications and the trace, a write stuck or a device gone, and the port list.
#include "BCPort.h"
#include "FailureOf.h"
#include "LockFile.h"
#include "Pty.h"
#include "QtSerialLine.h"

#include <QFile>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Parameter cases print as their names in test listings, not as raw bytes.
template <typename Case, typename = decltype(Case::what)>
std::ostream& operator<<(std::ostream& os, const Case& c)
{
    // The defaulted second template parameter drops this overload for any type without a what
    // member, so only the case structs print through it.
    return os << c.what;
}

// The texts compared with failureOf's result must match the component's messages exactly; an empty
// QString from failureOf means no failure.
const QString NotFound = QStringLiteral("Попытка открыть несуществующий COM-порт");
const QString Busy = QStringLiteral("Порт занят другой программой");
const QString NoRights =
    QStringLiteral("Нет прав доступа к порту (пользователь должен входить в группу dialout)");
const QString WriteFailed = QStringLiteral("Ошибка записи в порт");
const QString Registry = QStringLiteral("Ошибка обращения к системному реестру");
const QString Property = QStringLiteral("Нельзя менять свойство, пока порт открыт");
const QString Lost = QStringLiteral("Связь с портом потеряна");

// Upper bound in milliseconds for the waits; qWaitFor returns as soon as its condition holds and
// runs Qt's event loop meanwhile, which the port's notifications need.
constexpr int WaitMs = 5000;

std::string allByteValues()
{
    // Each byte value appears once, so any dropped, changed or added byte shows in a comparison.
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    return bytes;
}

// Fills the line from the port towards the master, through a second handle on the slave, until
// the kernel takes no more for a while (it moves data on to the master's side in the
// background, making room again). Returns the number of bytes queued.
size_t fillOutputQueue(int slave)
{
    const std::string chunk(4096, 'f');
    size_t queued = 0;
    for (;;) {
        // Counts only what the kernel accepted; after a short write the loop simply tries again.
        const ssize_t n = ::write(slave, chunk.data(), chunk.size());
        if (n > 0) {
            queued += static_cast<size_t>(n);
            continue;
        }
        // With no room left, waits up to 300 ms for some; a timeout or a poll failure ends the
        // fill and returns the total.
        pollfd fd{slave, POLLOUT, 0};
        if (::poll(&fd, 1, 300) <= 0)
            return queued;
    }
}

class PortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture's port uses the pseudo-terminal's slave. Each received piece is logged three
        // ways: the announced count, the size Read returned, and the bytes.
        port.SetPort(pty.slavePath());
        port.OnRxChar = [this](TBComPort* sender, int count) {
            counts.push_back(count);
            // Asks for 16 more bytes than announced, so readSizes shows whether Read returns only
            // the bytes already there.
            const std::string piece = sender->Read(count + 16);
            readSizes.push_back(static_cast<int>(piece.size()));
            received += piece;
        };
    }

    // Reaches the QSerialPort inside the component's line; the static_cast assumes that line is a
    // QtSerialLine and checks nothing.
    QSerialPort* serial() { return &static_cast<QtSerialLine&>(port.line()).serialPort(); }

    bool waitReceived(size_t size)
    {
        return QTest::qWaitFor([&] { return received.size() >= size; }, WaitMs);
    }

    // Members are destroyed in reverse order, so port closes before pty goes away.
    Pty pty;
    TBComPort port;
    std::string received;
    std::vector<int> counts;
    std::vector<int> readSizes;
};

TEST_F(PortTest, OpensClosesAndOpensAgain)
{
    port.Open();
    EXPECT_TRUE(port.Connected());
    // Open and Close on a port already in that state change nothing, and a reopened port still
    // delivers bytes.
    port.Open(); // already open: nothing happens
    EXPECT_TRUE(port.Connected());

    port.Close();
    EXPECT_FALSE(port.Connected());
    port.Close(); // already closed: nothing happens

    port.Open();
    ASSERT_TRUE(port.Connected());
    pty.writeMaster("A");
    ASSERT_TRUE(waitReceived(1));
    EXPECT_EQ(received, "A");
}

struct MissingCase
{
    const char* what;
    const char* name;
};

class MissingDeviceTest : public ::testing::TestWithParam<MissingCase>
{};

TEST_P(MissingDeviceTest, IsReportedAsNonexistent)
{
    TBComPort port;
    port.SetPort(QString::fromUtf8(GetParam().name));
    EXPECT_EQ(failureOf([&] { port.Open(); }), NotFound);
    EXPECT_FALSE(port.Connected());
}

// The last argument names each instance after its what, since gtest names allow only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Names, MissingDeviceTest,
                         ::testing::Values(MissingCase{"PlainName", "COM99"},
                                           MissingCase{"DevicePath", "/dev/rc-no-such-tty"},
                                           MissingCase{"RelativePath", "no-such-dir/ttyS0"}),
                         [](const auto& info) { return std::string(info.param.what); });

// Names no device file can have: Qt answers them as a port held by another program.
TEST(ImpossibleNames, AreReportedAsNonexistent)
{
    QTemporaryDir dir;
    // Two links that point at each other make a path that never resolves.
    QFile::link(dir.filePath("b"), dir.filePath("a"));
    QFile::link(dir.filePath("a"), dir.filePath("b"));
    const QString names[] = {
        QString(100000, 'x'),                  // far longer than any path
        "/dev/" + QString(300, 'x'),           // one part longer than a file name
        QString("/dev/" + QString(4090, 'x')), // the whole path too long
        "/etc/passwd/ttyS0",                   // through a plain file
        dir.filePath("a"),                     // a loop of links
        QString::fromUtf16(u"tty\u0000S0", 6), // a zero byte
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.left(40).toStdString());
        TBComPort port;
        port.SetPort(name);
        EXPECT_EQ(failureOf([&] { port.Open(); }), NotFound);
        EXPECT_FALSE(port.Connected());
    }
}

// A path that opens but is no serial port keeps the open's message, and the details say what
// the path is instead.
TEST(NotASerialPort, KeepsTheMessageAndTheDetailsSayWhatThePathIs)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Each path comes with the start its details must have; /dev/null is a character device of
    // another kind.
    const std::pair<QString, QString> cases[] = {
        {dir.path(), dir.path() + " — папка, а не последовательный порт."},
        {file.fileName(), file.fileName() + " — обычный файл, а не последовательный порт."},
        {"/dev/null", "/dev/null — устройство другого рода (mem), а не последовательный порт."},
    };
    for (const auto& [path, details] : cases) {
        SCOPED_TRACE(path.toStdString());
        TBComPort port;
        port.SetPort(path);
        try {
            port.Open();
            ADD_FAILURE() << "opened";
        } catch (const ESerialError& e) {
            // Whatever the path, the open fails with the same message; only the details tell a
            // folder, a plain file and another device apart.
            EXPECT_EQ(e.message(), QString("Ошибка функции SetupComm"));
            EXPECT_TRUE(e.diagnosis().details.startsWith(details))
                << e.diagnosis().details.toStdString();
        }
        EXPECT_FALSE(port.Connected());
    }
}

TEST_F(PortTest, PortHeldByAnotherOpenIsBusy)
{
    port.Open();
    TBComPort second;
    second.SetPort(pty.slavePath());
    EXPECT_EQ(failureOf([&] { second.Open(); }), Busy);
    EXPECT_FALSE(second.Connected());

    port.Close();
    // Once the first handle closes, the same second component opens with no failure.
    EXPECT_EQ(failureOf([&] { second.Open(); }), QString());
    EXPECT_TRUE(second.Connected());
}

// Another local user makes a FIFO where Qt keeps the port's lock file (the lock folder is
// writable by all): the open says the port is held, naming the file, and does not hang in
// Qt's lock check.
TEST_F(PortTest, AFifoPlantedAsTheLockFileMakesThePortBusyAtOnce)
{
    // The path Qt uses for this port's lock file; the FIFO made there takes that file's place.
    const QString lock = qtLockFile(QString(), pty.slavePath());
    ASSERT_FALSE(lock.isEmpty());
    if (::mkfifo(QFile::encodeName(lock).constData(), 0644) != 0)
        GTEST_SKIP() << "cannot make " << lock.toStdString();
    std::atomic<bool> done{false};
    std::atomic<bool> released{false};
    // Should the open hang, the FIFO's other end lets it go after a while, and the test fails.
    std::thread watchdog([&] {
        // Waits at most 100 × 100 ms = 10 s, and leaves early once the open has returned.
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(100ms);
        if (done)
            return;
        released = true;
        // Opening the FIFO for reading and writing gives any open blocked on it a peer, so a hung
        // open returns, and released records that it hung.
        const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_NONBLOCK);
        std::this_thread::sleep_for(500ms);
        ::close(fd);
    });
    QString message;
    Diagnosis diagnosis;
    try {
        port.Open();
    } catch (const ESerialError& e) {
        message = e.message();
        diagnosis = e.diagnosis();
    }
    // Set before join, so the watchdog quits within one 100 ms step.
    done = true;
    watchdog.join();
    ::unlink(QFile::encodeName(lock).constData());
    EXPECT_FALSE(released) << "the open hung on the lock file";
    EXPECT_EQ(message, Busy);
    EXPECT_TRUE(diagnosis.details.contains(lock)) << diagnosis.details.toStdString();
    EXPECT_FALSE(port.Connected());
}

TEST_F(PortTest, DestroyingTheComponentReleasesThePort)
{
    // The component is destroyed while still open, with no Close first.
    auto first = std::make_unique<TBComPort>();
    first->SetPort(pty.slavePath());
    first->Open();
    first.reset();

    EXPECT_EQ(failureOf([&] { port.Open(); }), QString());
}

// The open, run in a child process as the unprivileged user 'nobody' (root ignores file modes).
// Returns the failure message and its details, "" when the open succeeded.
struct Refusal
{
    QString message;
    QString details;
};

Refusal openAsNobody(const QString& path)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {QStringLiteral("pipe failed"), {}};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        // Exit status 3 means the switch of groups, group and user did not all succeed, 4 a short
        // write to the pipe, and 0 an answer sent.
        int status = 3;
        // setgroups comes first because it needs the rights setuid gives up; getuid then checks
        // that the switch took effect.
        if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0 &&
            ::getuid() == 65534) {
            std::string answer;
            {
                // The block ends the component's life before the answer is written, so the port is
                // closed by then.
                TBComPort port;
                port.SetPort(path);
                try {
                    port.Open();
                } catch (const ESerialError& e) {
                    // A NUL separates message and details; an open that succeeds leaves the answer
                    // empty.
                    answer = (e.message() + QChar('\0') + e.diagnosis().details).toStdString();
                }
            }
            // The child leaves through _exit, so none of the copied test runner's exit handlers or
            // stdio flushes run in it.
            status = ::write(pipeFds[1], answer.data(), answer.size()) ==
                             static_cast<ssize_t>(answer.size())
                         ? 0
                         : 4;
        }
        ::_exit(status);
    }
    ::close(pipeFds[1]);
    std::string answer;
    char buffer[512];
    ssize_t n;
    // read returns 0 once the child has exited only because the parent closed its own write end
    // first; without that close the loop would never end.
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that could not drop its rights or send its answer fails the case with its raw
    // status.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {QStringLiteral("child failed: %1").arg(status), {}};
    const QStringList parts = QString::fromStdString(answer).split(QChar('\0'));
    // value gives an empty string for a missing part, so a successful open yields an empty message
    // and empty details.
    return {parts.value(0), parts.value(1)};
}

struct RightsCase
{
    const char* what;
    mode_t mode;
    const char* expected; // "" when the open succeeds
    const char* advice;   // the details' last line
};

class DeviceRightsTest : public ::testing::TestWithParam<RightsCase>
{};

TEST_P(DeviceRightsTest, RefusedRightsHaveTheirOwnMessageAndSayWhatToDo)
{
    // Only root can switch to another user in the child.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to the user 'nobody'";
    Pty pty;
    const QByteArray path = QFile::encodeName(pty.slavePath());
    ASSERT_EQ(::chmod(path.constData(), GetParam().mode), 0);
    struct stat info
    {};
    ASSERT_EQ(::stat(path.constData(), &info), 0);
    const group* owner = ::getgrgid(info.st_gid);
    ASSERT_TRUE(owner);

    const Refusal refusal = openAsNobody(pty.slavePath());
    EXPECT_EQ(refusal.message, QString::fromUtf8(GetParam().expected));
    // An empty expected message marks the case that must open, with nothing more to check.
    if (!*GetParam().expected)
        return;
    // The file's actual group, which is not dialout for a pseudo-terminal.
    const QString group = QString::fromLocal8Bit(owner->gr_name);
    EXPECT_TRUE(refusal.details.startsWith("Файл " + pty.slavePath() + " принадлежит группе " +
                                           group + " (права c"))
        << refusal.details.toStdString();
    EXPECT_TRUE(refusal.details.endsWith(QString::fromUtf8(GetParam().advice).arg(group)))
        << refusal.details.toStdString();
}

// With 0600 the group has no rights, so joining it cannot help; with 0660 joining the group is
// enough; with 0666 anyone can open.
INSTANTIATE_TEST_SUITE_P(
    Modes, DeviceRightsTest,
    ::testing::Values(
        RightsCase{"OwnerOnly", 0600,
                   "Нет прав доступа к порту (пользователь должен входить в группу dialout)",
                   "Группе %1 чтение и запись этого файла не разрешены: вступление в неё не "
                   "поможет."},
        RightsCase{"OwnerAndGroup", 0660,
                   "Нет прав доступа к порту (пользователь должен входить в группу dialout)",
                   "sudo usermod -aG %1 nobody"},
        RightsCase{"Everyone", 0666, "", ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PortTest, WrittenBytesArriveExactly)
{
    port.Open();
    // Zero bytes, CR LF, and the XON and XOFF characters 0x11 and 0x13 must pass untranslated and
    // must not act as flow control.
    const std::string bytes = allByteValues() + std::string("\0\0\r\n\x11\x13", 6);
    EXPECT_EQ(port.Write(bytes), static_cast<int>(bytes.size()));
    EXPECT_EQ(pty.readMaster(bytes.size(), 5s), bytes);
    EXPECT_EQ(pty.readMaster(1, 300ms), ""); // and nothing else
}

TEST_F(PortTest, ReceivedBytesPassAsTheyCameWithNothingDroppedOrMarked)
{
    port.Open();
    // A second handle on the slave reads the terminal settings the open left in place.
    const int slave = openSlave(pty.slavePath());
    ASSERT_GE(slave, 0);
    termios tio{};
    ASSERT_EQ(::tcgetattr(slave, &tio), 0);
    ::close(slave);
    // Any of these set would drop or mark a byte received with a framing or parity error.
    for (const auto& [name, flag] : {std::pair{"IGNPAR", IGNPAR}, std::pair{"INPCK", INPCK},
                                     std::pair{"PARMRK", PARMRK}, std::pair{"ISTRIP", ISTRIP}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(tio.c_iflag & flag, 0u);
    }
    // FF and 00 are the bytes parity marking would insert or double, so they are sent here too.
    const std::string bytes = allByteValues() + std::string("\xFF\xFF\0\xFF", 4);
    pty.writeMaster(bytes);
    ASSERT_TRUE(waitReceived(bytes.size()));
    EXPECT_EQ(received, bytes);
}

TEST_F(PortTest, PiecesReachOnRxCharWithCountsThatAddUp)
{
    port.Open();
    const std::string reply = std::string(1, '\x31') + allByteValues().substr(0, 48);
    size_t sent = 0;
    // 20 + 20 + 9 = 49 bytes, a reply's length, sent in three writes with a wait after each.
    for (size_t piece : {20u, 20u, 9u}) {
        pty.writeMaster(reply.substr(sent, piece));
        sent += piece;
        ASSERT_TRUE(waitReceived(sent));
    }
    EXPECT_EQ(received, reply);
    int total = 0;
    for (int count : counts) {
        EXPECT_GT(count, 0);
        total += count;
    }
    EXPECT_EQ(total, 49);
    EXPECT_EQ(readSizes, counts); // a read takes only the bytes already there
}

TEST_F(PortTest, TheTraceTellsTheOpenEachFrameOnceAndEachPieceReceived)
{
    std::vector<TraceEvent> events;
    port.OnTrace = [&](const TraceEvent& event) { events.push_back(event); };
    port.Open();
    {
        // The writes inside this scope are traced as one Sent event, while the later Write outside
        // it is its own event.
        const TracedFrame frame(port); // a byte at a time, as the window writes a frame
        for (const char byte : std::string("\x32\x01\x02"))
            port.Write(std::string(1, byte));
    }
    port.Write("\x31");
    pty.writeMaster(std::string("\xA1\x11\x00", 3));
    ASSERT_TRUE(waitReceived(3));

    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[0].direction, TraceDirection::Opened);
    EXPECT_EQ(events[0].port, pty.slavePath());
    EXPECT_EQ(events[1].direction, TraceDirection::Sent);
    EXPECT_EQ(events[1].bytes, "\x32\x01\x02");
    EXPECT_EQ(events[2].bytes, "\x31");
    // Received bytes may come in any number of events; only their order, their concatenation and
    // their non-decreasing times are checked.
    std::string in;
    for (std::size_t n = 3; n < events.size(); ++n) {
        EXPECT_EQ(events[n].direction, TraceDirection::Received);
        EXPECT_GE(events[n].milliseconds, events[n - 1].milliseconds);
        in += events[n].bytes;
    }
    EXPECT_EQ(in, std::string("\xA1\x11\x00", 3));
}

TEST(LineTrace, LinesGiveTimeDirectionAndHexAndTheHistoryKeepsTheLast)
{
    // The time is right-aligned in eight columns, followed by "ms", a direction word padded to
    // three places, and the port name or the bytes in hex.
    EXPECT_EQ(traceLine({0, TraceDirection::Opened, {}, QStringLiteral("ttyUSB0")}),
              QStringLiteral("       0 ms open ttyUSB0"));
    EXPECT_EQ(traceLine({1234, TraceDirection::Sent, "\x31", {}}),
              QStringLiteral("    1234 ms out 31"));
    EXPECT_EQ(traceLine({1290, TraceDirection::Received, std::string("\xA1\x00", 2), {}}),
              QStringLiteral("    1290 ms in  A1 00"));

    // A history of three keeps only the last three lines, and text ends each of them with a
    // newline.
    TraceHistory history(3);
    for (const char* line : {"a", "b", "c", "d"})
        history.add(QString::fromLatin1(line));
    EXPECT_EQ(history.lines(), QStringList({"b", "c", "d"}));
    EXPECT_EQ(history.text(), QByteArray("b\nc\nd\n"));
}

TEST_F(PortTest, BytesArrivingWhileClosedAreNeverSeen)
{
    // Bytes written before the open and while closed must never reach OnRxChar; the waits give any
    // late delivery time to show.
    pty.writeMaster("before");
    port.Open();
    port.Close();
    pty.writeMaster("between");
    QTest::qWait(200);
    port.Open();
    pty.writeMaster("M");
    ASSERT_TRUE(waitReceived(1));
    QTest::qWait(200);
    EXPECT_EQ(received, "M");
}

TEST_F(PortTest, ByteArrivingDuringWriteIsDeliveredAfterWrite)
{
    port.Open();
    port.Timeouts.WriteTotalConstant = 30000; // room for a busy machine; the write ends sooner
    const int filler = openSlave(pty.slavePath());
    ASSERT_GE(filler, 0);
    // Filling the slave's output through a second handle leaves the port's own Write of "W"
    // blocked until the master is drained.
    const size_t queued = fillOutputQueue(filler);
    ASSERT_GT(queued, 0u);

    // The port's own reception signal, seen directly while Write waits inside Qt.
    std::atomic<bool> arrived{false};
    // Connected straight to the QSerialPort, this sees the byte arrive even while the component
    // holds OnRxChar back.
    QObject::connect(serial(), &QSerialPort::readyRead, [&] { arrived = true; });

    bool writing = true;
    bool calledDuringWrite = false;
    port.OnRxChar = [&](TBComPort* sender, int count) {
        // Records whether the handler ever ran before Write returned.
        calledDuringWrite = calledDuringWrite || writing;
        received += sender->Read(count);
    };

    std::string drained;
    std::thread farEnd([&] {
        // Sends "Z" into the port and waits until its arrival is seen. Only then does it drain the
        // queue plus "W", so the byte surely arrives while Write is still blocked.
        pty.writeMaster("Z");
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!arrived && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        drained = pty.readMaster(queued + 1, 10s); // lets the write finish
    });
    const int written = port.Write("W");
    writing = false;
    farEnd.join();
    ::close(filler);

    EXPECT_EQ(written, 1);
    EXPECT_TRUE(arrived) << "the byte did not arrive during the write";
    EXPECT_EQ(drained.size(), queued + 1);
    // Right after Write nothing has been delivered; "Z" reaches OnRxChar only in the event loop
    // that waitReceived runs.
    EXPECT_TRUE(received.empty());
    ASSERT_TRUE(waitReceived(1));
    EXPECT_EQ(received, "Z");
    EXPECT_FALSE(calledDuringWrite);
}

struct StuckWriteCase
{
    const char* what;
    bool fillFirst;
    size_t size;
    int perByteMs;
    int constantMs;
};

class StuckWriteTest : public PortTest, public ::testing::WithParamInterface<StuckWriteCase>
{};

TEST_P(StuckWriteTest, FailsWithinTheTimeout)
{
    const StuckWriteCase& c = GetParam();
    port.Open();
    port.Timeouts.WriteTotalMultiplier = c.perByteMs;
    port.Timeouts.WriteTotalConstant = c.constantMs;
    int filler = -1;
    if (c.fillFirst) {
        filler = openSlave(pty.slavePath());
        ASSERT_GE(filler, 0);
        fillOutputQueue(filler);
    }

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(failureOf([&] { port.Write(std::string(c.size, 'x')); }), WriteFailed);
    const auto waited = std::chrono::steady_clock::now() - start;
    // Lower bound with 50 ms of slack: 100 × 1 + 1000 - 50 = 1050 ms for the first case, and 0 ×
    // 300000 + 1500 - 50 = 1450 ms for the second.
    EXPECT_GE(waited, std::chrono::milliseconds(c.perByteMs * c.size + c.constantMs - 50));
    EXPECT_TRUE(port.Connected()); // only the command ends; the port stays open
    if (filler >= 0)
        ::close(filler);
}

// The first case fills the line so that one byte cannot go; the second writes 300000 bytes with
// nothing reading the master.
INSTANTIATE_TEST_SUITE_P(Cases, StuckWriteTest,
                         ::testing::Values(StuckWriteCase{"OneByteLineFull", true, 1, 100, 1000},
                                           StuckWriteCase{"FarMoreThanTheKernelHolds", false,
                                                          300000, 0, 1500}),
                         [](const auto& info) { return std::string(info.param.what); });

enum class GoneBy
{
    ClosingTheMaster,
    HangingUpTheLine
};

class DeviceGoneTest : public PortTest, public ::testing::WithParamInterface<GoneBy>
{};

TEST_P(DeviceGoneTest, IsReportedOnceWithThePortClosed)
{
    port.Open();
    // The spies record each failed emission, and each errorOccurred from the QSerialPort inside.
    QSignalSpy failures(&port, &TBComPort::failed);
    QSignalSpy errors(serial(), &QSerialPort::errorOccurred);
    const QString path = pty.slavePath();

    if (GetParam() == GoneBy::ClosingTheMaster) {
        pty.closeMaster();
    } else {
        const int fd = openSlave(path);
        ASSERT_GE(fd, 0);
        // TIOCVHANGUP hangs up the line under the open port, which needs root.
        ASSERT_EQ(::ioctl(fd, TIOCVHANGUP), 0) << "hanging up needs root";
        ::close(fd);
    }

    ASSERT_TRUE(QTest::qWaitFor([&] { return failures.count() > 0; }, WaitMs));
    EXPECT_FALSE(port.Connected());
    // A second failed report, or ten or more QSerialPort errors in this second, fails the checks
    // below.
    QTest::qWait(1000); // anything more would be a second report or an error flood
    EXPECT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.first().first().toString(), Lost);
    EXPECT_LT(errors.count(), 10);

    // Free to open again: the same line after a hang-up, a new one after the master has gone.
    Pty other;
    // After a hang-up the same slave opens again; after the master has closed, a new
    // pseudo-terminal is used.
    port.SetPort(GetParam() == GoneBy::HangingUpTheLine ? path : other.slavePath());
    EXPECT_EQ(failureOf([&] { port.Open(); }), QString());
    const Pty& far = GetParam() == GoneBy::HangingUpTheLine ? pty : other;
    ::write(far.master(), "B", 1);
    ASSERT_TRUE(waitReceived(1));
    EXPECT_EQ(received, "B");
}

INSTANTIATE_TEST_SUITE_P(Ways, DeviceGoneTest,
                         ::testing::Values(GoneBy::ClosingTheMaster, GoneBy::HangingUpTheLine),
                         [](const auto& info) {
                             return info.param == GoneBy::ClosingTheMaster ? "ClosingTheMaster"
                                                                           : "HangingUpTheLine";
                         });

struct HandlerFailureCase
{
    const char* what;
    std::function<void()> fail;
    const char* expected;
};

class HandlerFailureTest : public PortTest, public ::testing::WithParamInterface<HandlerFailureCase>
{};

TEST_P(HandlerFailureTest, ClosesThePortAndIsReportedOnce)
{
    int calls = 0;
    // The handler fails on its first call; bytes arriving after that must never reach it.
    port.OnRxChar = [&](TBComPort*, int) {
        ++calls;
        GetParam().fail();
    };
    port.Open();
    QSignalSpy failures(&port, &TBComPort::failed);

    pty.writeMaster("12");
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures.count() > 0; }, WaitMs));
    EXPECT_FALSE(port.Connected());
    // These bytes arrive after the port has closed and must not call the handler again.
    pty.writeMaster("34");
    QTest::qWait(300);
    EXPECT_EQ(failures.count(), 1);
    EXPECT_EQ(failures.first().first().toString(), QString::fromUtf8(GetParam().expected));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(failureOf([&] { port.Open(); }), QString()); // released
}

// A serial error and a plain exception both end in one failed report that carries their own text.
INSTANTIATE_TEST_SUITE_P(
    Failures, HandlerFailureTest,
    ::testing::Values(
        HandlerFailureCase{"SerialError",
                           [] { throw ESerialError(QStringLiteral("Ошибка чтения из порта")); },
                           "Ошибка чтения из порта"},
        HandlerFailureCase{"OtherException", [] { throw std::runtime_error("сбой"); }, "сбой"}),
    [](const auto& info) { return std::string(info.param.what); });

struct SortCase
{
    const char* what;
    QStringList given;
    QStringList expected;
};

class PortListTest : public ::testing::TestWithParam<SortCase>
{};

TEST_P(PortListTest, IsSortedCaseInsensitivelyAsText)
{
    TBComPort port;
    // The enumerator's names replace whatever the list held before, sorted as text regardless of
    // case, so COM10 comes before COM3.
    port.setPortEnumerator([] { return std::optional<QStringList>(GetParam().given); });
    QStringList list{QStringLiteral("old")};
    port.EnumComPorts(list);
    EXPECT_EQ(list, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PortListTest,
    ::testing::Values(
        SortCase{"TextNotNumbers", {"COM3", "COM10", "COM1"}, {"COM1", "COM10", "COM3"}},
        SortCase{"AnyCase", {"COM3", "com2", "COM1"}, {"COM1", "com2", "COM3"}},
        SortCase{"LinuxNames", {"ttyUSB0", "ttyS1", "ttyACM0"}, {"ttyACM0", "ttyS1", "ttyUSB0"}},
        SortCase{"Empty", {}, {}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(PortList, FailingEnumeratorLeavesTheListAsItWas)
{
    TBComPort port;
    // An empty optional is the enumerator's failure, and it is reported as Registry.
    port.setPortEnumerator([] { return std::optional<QStringList>(); });
    QStringList list{QStringLiteral("COM1"), QStringLiteral("COM2")};
    EXPECT_EQ(failureOf([&] { port.EnumComPorts(list); }), Registry);
    EXPECT_EQ(list, QStringList({QStringLiteral("COM1"), QStringLiteral("COM2")}));
}

TEST_F(PortTest, PortNameCannotChangeWhileConnected)
{
    port.Open();
    // The refused rename keeps the old name; after Close the same call succeeds.
    EXPECT_EQ(failureOf([&] { port.SetPort(QStringLiteral("COM1")); }), Property);
    EXPECT_EQ(port.Port(), pty.slavePath());
    port.Close();
    port.SetPort(QStringLiteral("COM1"));
    EXPECT_EQ(port.Port(), QStringLiteral("COM1"));
}

} // namespace

// The port list reads the kernel's tty list itself; it must find what Qt's own enumeration finds.
TEST(PortList, SystemListMatchesQtsEnumeration)
{
    QStringList qtNames;
    // Both lists are sorted before they are compared, so only the set of names matters.
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        qtNames.append(info.portName());
    auto ours = listSystemPorts();
    ASSERT_TRUE(ours.has_value());
    qtNames.sort();
    ours->sort();
    EXPECT_EQ(*ours, qtNames);
}
