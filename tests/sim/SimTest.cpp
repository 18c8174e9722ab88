// rc-receiver-sim driven through its pseudo-terminal, as the configurator would drive it.
#include "Frames.h"
#include "SimProcess.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using rc::Bytes;
using namespace std::chrono_literals;

// Milliseconds; the default limit for receive and for the waits on the simulator.
constexpr int WaitMs = 10000;

// Each value is cast to char, so values up to 0xFF such as 0xAA fit in one byte.
Bytes bytesOf(std::initializer_list<int> values)
{
    Bytes bytes;
    for (int v : values)
        bytes += static_cast<char>(v);
    return bytes;
}

// A write frame whose bytes depend on seed, with the frame bytes 31, 32 and 05 among its data.
Bytes writeFrame(int seed)
{
    // The command byte comes first, then FrameLength - 1 data bytes. From position 4 on, the byte
    // is seed * 7 + i cut to a char: seed 1 at i = 4 gives 11, seed 2 at i = 10 gives 24.
    Bytes frame(1, static_cast<char>(rc::WriteCommandByte));
    for (std::size_t i = 1; i < rc::FrameLength; ++i)
        frame += static_cast<char>(i == 1 ? 0x31 : i == 2 ? 0x32 : i == 3 ? 0x05 : seed * 7 + i);
    return frame;
}

// The configurator's end of the line: the pseudo-terminal opened raw.
class Port
{
public:
    explicit Port(const QString& path)
    {
        // O_NONBLOCK keeps read from blocking, so receive's deadline holds; O_NOCTTY keeps the
        // terminal from becoming the process's controlling terminal.
        m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios settings{};
        if (m_fd >= 0 && tcgetattr(m_fd, &settings) == 0) {
            // Raw mode turns off echo, line editing and byte translation, so bytes pass unchanged
            // both ways. If opening or tcgetattr fails, the settings are left alone and isOpen
            // reports it.
            cfmakeraw(&settings);
            tcsetattr(m_fd, TCSANOW, &settings);
        }
    }
    ~Port() { close(); }
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Can be called more than once; the destructor calls it again after an explicit close.
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    void send(const Bytes& bytes)
    {
        // Exactly one write call; a short write fails the test and returns from send only.
        ASSERT_EQ(::write(m_fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    // Reads until count bytes have come or the time is up.
    Bytes receive(std::size_t count, int timeoutMs = WaitMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        Bytes bytes;
        while (bytes.size() < count && !deadline.hasExpired()) {
            pollfd p{m_fd, POLLIN, 0};
            // A timeout or an error from poll goes back to the loop, which ends once the deadline
            // has passed.
            if (poll(&p, 1, int(deadline.remainingTime())) != 1)
                continue;
            char buffer[256];
            // Reads no more than is still missing, so bytes past count stay queued for the next
            // receive. On timeout, fewer than count bytes come back.
            const ssize_t n = ::read(m_fd, buffer, std::min(sizeof buffer, count - bytes.size()));
            if (n > 0)
                bytes.append(buffer, std::size_t(n));
        }
        return bytes;
    }

    // A read request and its reply.
    Bytes read()
    {
        // The one-byte request must be answered with a whole frame of FrameLength bytes.
        send(bytesOf({rc::ReadRequestByte}));
        return receive(rc::FrameLength);
    }

    // After the sentinel byte comes exactly it, so nothing else was sent before.
    void expectOnlySentinel(SimProcess& sim)
    {
        // raw 7E makes the simulator send that byte. Anything queued earlier would arrive first,
        // and receive(1) would show it instead of 7E.
        sim.command(QStringLiteral("raw 7E"));
        EXPECT_EQ(hexText(receive(1)), QStringLiteral("7E"));
    }

private:
    int m_fd = -1;
};

class SimTest : public ::testing::Test
{
protected:
    // With the default --no-pace the simulator answers at once; start({}) leaves it paced.
    void start(QStringList args = {QStringLiteral("--no-pace")})
    {
        m_sim = std::make_unique<SimProcess>(args);
        ASSERT_TRUE(m_sim->start()) << m_sim->error().toStdString();
        // The simulator must be running before the port opens, since the path comes from it.
        m_port = std::make_unique<Port>(m_sim->path());
        ASSERT_TRUE(m_port->isOpen()) << m_sim->path().toStdString();
    }

    SimProcess::Table dump()
    {
        const auto table = m_sim->dump();
        EXPECT_TRUE(table.has_value());
        // A failed dump is recorded as a test failure and yields an empty Table.
        return table.value_or(SimProcess::Table{});
    }

    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<Port> m_port;
};

TEST_F(SimTest, AnswersReadRequestWithItsTableAtTheLineRate)
{
    start({}); // paced
    const SimProcess::Table table = dump();
    const Bytes reply = m_port->read();
    // The reply must be exactly the settings reply built from the dumped table.
    EXPECT_EQ(hexText(reply), hexText(sim::settingsReply(table)));
    ASSERT_TRUE(m_sim->waitForLine(QStringLiteral("< read 31")));
    ASSERT_TRUE(m_sim->waitForLine(QStringLiteral("> reply ")));
    EXPECT_EQ(m_sim->lastLine(), QStringLiteral("> reply ") + hexText(reply));
    // Every output differs from the window's start values, so a read shows.
    for (const auto& output : table)
        EXPECT_NE(sim::outputText(output), "FF FF 00 01");
}

TEST_F(SimTest, StoresWriteFrameArrivingInPieces)
{
    struct Case
    {
        std::vector<std::size_t> pieces;
        std::chrono::milliseconds gap;
    };
    // Each case's pieces add up to 49 bytes: the whole frame at once, three pieces, the last byte
    // late, a 200 ms gap, and one byte per write.
    const Case cases[] = {{{49}, 0ms},
                          {{1, 20, 28}, 20ms},
                          {{48, 1}, 20ms},
                          {{20, 29}, 200ms},
                          {std::vector<std::size_t>(49, 1), 2ms}};
    start();
    // Counts the cases for the trace, and ++seed gives each case its own frame.
    int seed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << seed);
        const Bytes frame = writeFrame(++seed);
        std::size_t at = 0;
        for (std::size_t piece : c.pieces) {
            // The gap is slept between pieces, never before the first.
            if (at > 0)
                std::this_thread::sleep_for(c.gap);
            m_port->send(frame.substr(at, piece));
            at += piece;
        }
        ASSERT_TRUE(m_sim->waitForLine(QStringLiteral("< write ")));
        EXPECT_EQ(m_sim->lastLine(), QStringLiteral("< write ") + hexText(frame));
        Bytes expected = frame;
        // The reply carries FrameLength where the write frame carried the command byte; the other
        // bytes must come back as written.
        expected[0] = static_cast<char>(rc::FrameLength);
        EXPECT_EQ(hexText(m_port->read()), hexText(expected));
        // The simulator's own table must agree with what the line answered.
        EXPECT_EQ(hexText(sim::settingsReply(dump())), hexText(expected));
    }
}

TEST_F(SimTest, LogsAndIgnoresStrayBytes)
{
    const Bytes cases[] = {bytesOf({0xAA}), bytesOf({0x00, 0xFF}),
                           bytesOf({0x05, 0x12, 0xAB, 0x00, 0xFF}), bytesOf({0x33}),
                           bytesOf({0x49})};
    start();
    // The reply taken before any stray byte; each stray must leave it unchanged.
    const Bytes before = sim::settingsReply(dump());
    for (const Bytes& stray : cases) {
        SCOPED_TRACE(hexText(stray).toStdString());
        m_port->send(stray);
        ASSERT_TRUE(m_sim->waitForLine(QStringLiteral("< stray ")));
        EXPECT_EQ(m_sim->lastLine(), QStringLiteral("< stray ") + hexText(stray));
        EXPECT_EQ(hexText(m_port->read()),
                  hexText(before)); // nothing before the reply, table unchanged
    }
    m_port->expectOnlySentinel(*m_sim);
}

TEST_F(SimTest, DropsWriteFrameLeftUnfinishedForHalfASecond)
{
    start();
    const Bytes before = sim::settingsReply(dump());
    // The first 11 bytes of a write frame, after which the line goes silent.
    const Bytes part = writeFrame(1).substr(0, 11);
    QElapsedTimer timer;
    timer.start();
    m_port->send(part);
    ASSERT_TRUE(m_sim->waitForLine(QStringLiteral("< dropped "), WaitMs));
    // The partial frame is dropped after about half a second; 450 leaves room for timer slack.
    EXPECT_GE(timer.elapsed(), 450);
    EXPECT_EQ(m_sim->lastLine(), QStringLiteral("< dropped ") + hexText(part));
    EXPECT_EQ(hexText(m_port->read()), hexText(before));
    // Nothing of the dropped part was stored.
    EXPECT_EQ(hexText(sim::settingsReply(dump())), hexText(before));
}

TEST_F(SimTest, StateFileKeepsOutputsAcrossRestarts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("state.txt"));
    const QStringList args{QStringLiteral("--no-pace"), QStringLiteral("--state"), file};
    // A simulator without a state file gives the default table to compare against.
    SimProcess defaults({QStringLiteral("--no-pace")});
    ASSERT_TRUE(defaults.start()) << defaults.error().toStdString();
    const auto defaultTable = defaults.dump();

    start(args);
    EXPECT_EQ(m_sim->dump(), defaultTable); // a missing file means the defaults
    const Bytes frame = writeFrame(5);
    m_port->send(frame);
    ASSERT_TRUE(m_sim->waitForLine(QStringLiteral("< write ")));
    // The port closes before the simulator quits; the state file must exist by then.
    m_port.reset();
    m_sim.reset(); // quits
    EXPECT_TRUE(QFileInfo::exists(file));

    start(args);
    Bytes expected = frame;
    expected[0] = static_cast<char>(rc::FrameLength);
    // After the restart, the frame written before it is what is read.
    EXPECT_EQ(hexText(m_port->read()), hexText(expected));
}

TEST_F(SimTest, UnreadableStateFileStopsTheStart)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("state.txt"));
    QFile broken(file);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("A1 11 01 01\nnot hex\n");
    broken.close();
    SimProcess sim({QStringLiteral("--state"), file});
    EXPECT_FALSE(sim.start());
    EXPECT_TRUE(sim.error().contains(QStringLiteral("line 2"))) << sim.error().toStdString();
}

TEST_F(SimTest, CommandsSendExactlyTheirBytes)
{
    struct Case
    {
        const char* command;
        Bytes bytes;
        const char* log;
    };
    // A code command sends 05 and then four bytes, with lower-case hex accepted; raw accepts extra
    // spaces and mixed case and logs the bytes in upper case.
    const Case cases[] = {
        {"code 12AB00FF", bytesOf({0x05, 0x12, 0xAB, 0x00, 0xFF}), "> notice 05 12 AB 00 FF"},
        {"code 0000000a", bytesOf({0x05, 0x00, 0x00, 0x00, 0x0A}), "> notice 05 00 00 00 0A"},
        {"raw 31", bytesOf({0x31}), "> raw 31"},
        {"  raw 05 12   ab  ", bytesOf({0x05, 0x12, 0xAB}), "> raw 05 12 AB"},
    };
    start({}); // paced
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        m_sim->command(QString::fromLatin1(c.command));
        // Receives exactly as many bytes as the case expects.
        EXPECT_EQ(hexText(m_port->receive(c.bytes.size())), hexText(c.bytes));
        ASSERT_TRUE(m_sim->waitForLine(QStringLiteral("> ")));
        EXPECT_EQ(m_sim->lastLine(), QString::fromLatin1(c.log));
    }
    m_port->expectOnlySentinel(*m_sim);
}

TEST_F(SimTest, BadCommandsSayWhyAndSendNothing)
{
    // Wrong lengths, non-hex digits, missing or extra arguments, an unknown command, and known
    // commands given an argument.
    const char* cases[] = {"code 12", "code 12AB00FG", "code 12AB00FF 01", "code",
                           "raw ZZ",  "raw 1",         "raw 123",          "raw",
                           "foo",     "dump now",      "quit later"};
    start();
    for (const char* bad : cases) {
        SCOPED_TRACE(bad);
        m_sim->command(QString::fromLatin1(bad));
        EXPECT_TRUE(m_sim->waitForErrorOutput(QStringLiteral("bad command '%1'").arg(bad)))
            << m_sim->errorOutput().toStdString();
    }
    m_port->expectOnlySentinel(*m_sim);
    // Except for the first and last lines, no log line may show a send; the last is the sentinel's
    // own raw line.
    for (const QString& line : m_sim->lines().mid(1, m_sim->lines().size() - 2))
        EXPECT_FALSE(line.startsWith(QLatin1Char('>'))) << line.toStdString();
}

TEST_F(SimTest, KeepsWorkingWhenThePortIsClosedAndReopened)
{
    start();
    ASSERT_TRUE(m_sim->waitForLine(QStringLiteral("- opened")));
    const Bytes table = m_port->read();
    ASSERT_EQ(table.size(), rc::FrameLength);
    // Three rounds of close and reopen; each must get the same table and log both events.
    for (int round = 0; round < 3; ++round) {
        m_port->close();
        ASSERT_TRUE(m_sim->waitForLine(QStringLiteral("- closed")));
        m_port = std::make_unique<Port>(m_sim->path());
        ASSERT_TRUE(m_port->isOpen());
        EXPECT_EQ(hexText(m_port->read()), hexText(table));
        EXPECT_TRUE(m_sim->waitForLine(QStringLiteral("- opened")));
    }
}

// Like a serial line: bytes sent while the port is closed, or left unread when it closes, do not
// reach the next program that opens it.
TEST_F(SimTest, LosesWhatTheClosedPortDidNotTake)
{
    start();
    ASSERT_TRUE(m_sim->waitForLine(QStringLiteral("- opened")));
    m_port->close();
    ASSERT_TRUE(m_sim->waitForLine(QStringLiteral("- closed")));
    m_sim->command(QStringLiteral("code 11111111"));
    // A notice sent while no one has the port open is logged as unheard and must not reach the
    // next reader.
    ASSERT_TRUE(m_sim->waitForLine(QStringLiteral("> unheard notice 05 11 11 11 11")));
    m_port = std::make_unique<Port>(m_sim->path());
    // The first byte read is the reply's, not the lost notice's 05.
    EXPECT_EQ(hexText(m_port->read()).left(2), QStringLiteral("31"));

    // This notice reaches the open port but is left unread, so it must be gone after the close at
    // 685.
    m_sim->command(QStringLiteral("code 22222222")); // sent but not read
    ASSERT_TRUE(m_sim->waitForLine(QStringLiteral("> notice 05 22 22 22 22")));
    m_port->close();
    ASSERT_TRUE(m_sim->waitForLine(QStringLiteral("- closed")));
    m_port = std::make_unique<Port>(m_sim->path());
    EXPECT_EQ(hexText(m_port->read()).left(2), QStringLiteral("31"));
}

TEST_F(SimTest, IgnoreReadsLogsTheRequestAndAnswersNothing)
{
    start({QStringLiteral("--no-pace"), QStringLiteral("--ignore-reads")});
    m_port->send(bytesOf({rc::ReadRequestByte}));
    ASSERT_TRUE(m_sim->waitForLine(QStringLiteral("< ignored-read 31")));
    m_port->expectOnlySentinel(*m_sim);
}

TEST_F(SimTest, DropWriteStoresTheFirstOutputsOfTheNextFrameOnly)
{
    // With --drop-write 5, the next write frame stores only its first 5 outputs; the log names
    // outputs 06 to 12 as not stored.
    start({QStringLiteral("--no-pace"), QStringLiteral("--drop-write"), QStringLiteral("5")});
    const SimProcess::Table before = dump();
    const Bytes first = writeFrame(1);
    m_port->send(first);
    ASSERT_TRUE(m_sim->waitForLine(QStringLiteral("< write ")));
    EXPECT_EQ(m_sim->lastLine(), QStringLiteral("< write ") + hexText(first) +
                                     QStringLiteral(" (outputs 06 to 12 not stored)"));
    const SimProcess::Table received = sim::tableOfWriteFrame(first);
    SimProcess::Table expected = before;
    // The expected table is the frame's first 5 outputs followed by the rest of the table from
    // before.
    std::copy(received.begin(), received.begin() + 5, expected.begin());
    EXPECT_EQ(dump(), expected);

    const Bytes second = writeFrame(2); // stored whole
    m_port->send(second);
    ASSERT_TRUE(m_sim->waitForLine(QStringLiteral("< write ")));
    EXPECT_EQ(m_sim->lastLine(), QStringLiteral("< write ") + hexText(second));
    EXPECT_EQ(dump(), sim::tableOfWriteFrame(second));
}

TEST_F(SimTest, StoreDelayIgnoresReadsRightAfterAWriteFrame)
{
    // For 400 ms after a write frame, read requests are logged and left unanswered.
    start({QStringLiteral("--no-pace"), QStringLiteral("--store-delay"), QStringLiteral("400")});
    EXPECT_EQ(m_port->read().size(), rc::FrameLength); // no write yet: answered
    ASSERT_TRUE(m_sim->waitForLine(QStringLiteral("< read 31")));
    const Bytes frame = writeFrame(3);
    QElapsedTimer sinceWrite;
    m_port->send(frame);
    // Started after the frame is sent, so the elapsed time is no longer than the simulator's own
    // delay.
    sinceWrite.start();
    m_port->send(bytesOf({rc::ReadRequestByte}));
    ASSERT_TRUE(m_sim->waitForLine(QStringLiteral("< write ")));
    ASSERT_TRUE(m_sim->waitForLine(QStringLiteral("< ignored-read 31 (storing)")));
    // If the 400 ms have not yet passed, nothing may arrive before they have.
    if (sinceWrite.elapsed() < 400) {
        EXPECT_EQ(m_port->receive(1, 400 - int(sinceWrite.elapsed())), Bytes());
    }
    const QDeadlineTimer deadline(WaitMs); // asking again after the delay gets the new table
    Bytes reply;
    // Asks again every 200 ms until a reply comes; the first answer must not come before 400 ms.
    while (reply.empty() && !deadline.hasExpired()) {
        m_port->send(bytesOf({rc::ReadRequestByte}));
        reply = m_port->receive(rc::FrameLength, 200);
    }
    EXPECT_GE(sinceWrite.elapsed(), 400);
    Bytes expected = frame;
    expected[0] = static_cast<char>(rc::FrameLength);
    EXPECT_EQ(hexText(reply), hexText(expected));
}

TEST(SimOptions, RefusesBadNumbers)
{
    for (const char* args : {"--drop-write 13", "--drop-write -1", "--drop-write x",
                             "--store-delay 1.5", "--store-delay ''"}) {
        SCOPED_TRACE(args);
        QStringList list = QString::fromLatin1(args).split(QLatin1Char(' '));
        // '' stands for an empty argument, which splitting on spaces cannot produce.
        if (list[1] == QLatin1String("''"))
            list[1].clear();
        QProcess sim;
        sim.start(SimProcess::program(), list);
        ASSERT_TRUE(sim.waitForFinished(WaitMs));
        // Each bad number must end the simulator with exit code 2 and a message containing "wants
        // ".
        EXPECT_EQ(sim.exitCode(), 2);
        EXPECT_TRUE(sim.readAllStandardError().contains("wants ")) << args;
    }
}

TEST(SimExit, ExitsCleanlyAndRemovesItsLink)
{
    enum Stop
    {
        Quit,
        EndOfInput,
        Terminate,
        Interrupt
    };
    for (Stop stop : {Quit, EndOfInput, Terminate, Interrupt}) {
        SCOPED_TRACE(stop);
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("receiver"));
        QProcess sim;
        sim.start(SimProcess::program(), {QStringLiteral("--link"), link});
        ASSERT_TRUE(sim.waitForStarted(WaitMs));
        const QDeadlineTimer deadline(WaitMs);
        // Waits until a whole line has come; the first line the simulator prints is its terminal's
        // path.
        while (!sim.canReadLine() && sim.waitForReadyRead(int(deadline.remainingTime()))) {
        }
        const QString path = QString::fromLocal8Bit(sim.readLine()).trimmed();
        EXPECT_TRUE(path.startsWith(QStringLiteral("/dev/")));
        // The link named by --link must point to that path.
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), path);

        // Quit command, end of input, SIGTERM and SIGINT must each end the run with code 0.
        if (stop == Quit)
            sim.write("quit\n");
        else if (stop == EndOfInput)
            sim.closeWriteChannel();
        else
            ::kill(pid_t(sim.processId()), stop == Terminate ? SIGTERM : SIGINT);
        ASSERT_TRUE(sim.waitForFinished(WaitMs));
        EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(sim.exitCode(), 0);
        // Each way of stopping must also remove the link.
        EXPECT_FALSE(QFileInfo(link).isSymLink());
    }
}

} // namespace
