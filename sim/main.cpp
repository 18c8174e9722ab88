// rc-receiver-sim: a simulated remote-control receiver on a pseudo-terminal or serial device.
// It answers read requests with its settings, stores write frames, sends code notices and raw
// bytes on command, and logs every frame on standard output, one line each.
#include "Command.h"
#include "Line.h"
#include "Receiver.h"
#include "Version.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// While the line is hung up its descriptor is left out of the poll, so this interval is the
// longest wait before run() asks hungUp() again and notices that the other end has reopened.
constexpr auto HangUpRecheck = std::chrono::milliseconds(20);

const char Usage[] =
    "Usage: rc-receiver-sim [options]\n"
    "Simulated remote-control receiver with twelve outputs. Prints the device to open as its\n"
    "first line, then logs every frame received (<) and sent (>), and when the other end of\n"
    "the pseudo-terminal opens or closes it (-).\n"
    "  --device PATH    use this serial device (9600 8N1) instead of a new pseudo-terminal\n"
    "  --link PATH      also make a symbolic link PATH to the device (removed at exit)\n"
    "  --state FILE     load the outputs from FILE (missing: defaults), save after each write\n"
    "  --no-pace        send at once instead of at the line rate of 9600 bit/s\n"
    "  --ignore-reads   log read requests but do not answer them\n"
    "  --drop-write N   store only outputs 1 to N (0 to 12) of the next write frame, as a\n"
    "                   receiver that failed to store the rest\n"
    "  --store-delay MS ignore a read request that comes within MS milliseconds after a\n"
    "                   write frame, as a receiver still storing\n"
    "  --help           show this text and exit\n"
    "  --version        show the version and exit\n"
    "Commands on standard input, one a line:\n"
    "  code HHHHHHHH    send a code notice 05 and the four bytes\n"
    "  raw HH HH ...    send these bytes as they stand\n"
    "  dump             print the outputs: 'out NN HH HH HH HH' for 01 to 12, then 'end'\n"
    "  quit             exit (so do end of input, SIGTERM and SIGINT)\n"
    "Report bugs to rc-configurator@example.org.\n";

// This is set only by the SIGTERM/SIGINT handler installed in main and read by the run loop's
// condition; the volatile sig_atomic_t type lets the handler's write be seen there.
volatile std::sig_atomic_t stopSignal = 0;

struct Options
{
    std::string device, link, state;
    bool pace = true;
    bool ignoreReads = false;
    int dropWrite = -1; // outputs stored of the next write frame; -1 for all of every frame
    // A read request that comes within this long after m_stored is logged as ignored instead of
    // answered; see handleEvent.
    std::chrono::milliseconds storeDelay{0};
};

// A whole number from min to max, written in decimal digits only.
bool parseNumber(const std::string& text, long min, long max, long& value)
{
    // Digits only, so signs and spaces are refused and stol cannot throw. At most nine digits
    // keeps the value below 1,000,000,000, which fits even a 32-bit long: "0600000" passes,
    // "1234567890" is refused before conversion.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != text.npos)
        return false;
    value = std::stol(text);
    return value >= min && value <= max;
}

std::string twoDigits(int n)
{
    // This pads only one-digit numbers: 7 gives "07", 12 gives "12".
    return (n < 10 ? "0" : "") + std::to_string(n);
}

void logLine(const std::string& line)
{
    // The line goes out in one fputs with its newline, and the flush makes it visible at once even
    // when stdout is a pipe and therefore block-buffered.
    std::fputs((line + '\n').c_str(), stdout);
    std::fflush(stdout);
}

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A value option takes the next argument only when one exists; otherwise it falls through
        // to the error branch, which reports that the option needs a value.
        const bool hasValue = i + 1 < argc;
        if (arg == "--device" && hasValue)
            options.device = argv[++i];
        else if (arg == "--link" && hasValue)
            options.link = argv[++i];
        else if (arg == "--state" && hasValue)
            options.state = argv[++i];
        else if (arg == "--no-pace")
            options.pace = false;
        else if (arg == "--ignore-reads")
            options.ignoreReads = true;
        else if ((arg == "--drop-write" || arg == "--store-delay") && hasValue) {
            const std::string text = argv[++i];
            const bool drop = arg == "--drop-write";
            long value = 0;
            // The ranges are 0 to rc::OutputCount for --drop-write and 0 to 600000 ms for
            // --store-delay; an out-of-range number is refused the same way as non-digits.
            if (!parseNumber(text, 0, drop ? rc::OutputCount : 600000, value)) {
                std::cerr << "rc-receiver-sim: option '" << arg << "' wants "
                          << (drop ? "a number of outputs from 0 to 12"
                                   : "milliseconds from 0 to 600000")
                          << ", not '" << text
                          << "'\nTry 'rc-receiver-sim --help' for more information.\n";
                return false;
            }
            if (drop)
                options.dropWrite = static_cast<int>(value);
            else
                options.storeDelay = std::chrono::milliseconds(value);
        } else {
            std::string why = "unknown option '" + arg + "'";
            // These are the value options that reach here only when nothing follows them, for
            // example a trailing "--link".
            if (arg == "--device" || arg == "--link" || arg == "--state" || arg == "--drop-write" ||
                arg == "--store-delay")
                why = "option '" + arg + "' needs a value";
            else if (arg.empty() || arg[0] != '-')
                why = "unexpected argument '" + arg + "'";
            std::cerr << "rc-receiver-sim: " << why
                      << "\nTry 'rc-receiver-sim --help' for more information.\n";
            return false;
        }
    }
    return true;
}

class Simulator
{
public:
    // m_dropWrite is copied so that it can be cleared after one write frame while the options stay
    // const. The table is copied, so main's table is not changed.
    Simulator(sim::Line& line, const Options& options, const sim::Table& table)
        : m_line(line), m_options(options), m_table(table), m_dropWrite(options.dropWrite)
    {}

    int run();

private:
    void handleInput();
    void handleCommand(const std::string& text);
    void handleEvent(const sim::FrameReader::Event& event);
    void send(const std::string& name, const rc::Bytes& bytes);

    sim::Line& m_line;
    // Kept by reference, so the Options object must outlive the Simulator; main's local does.
    const Options& m_options;
    sim::Table m_table;
    sim::FrameReader m_reader;
    int m_dropWrite;                                // as Options::dropWrite, until it is used
    std::optional<sim::Clock::time_point> m_stored; // when the last write frame was complete
    std::string m_input;                            // standard input not yet ended by a newline
    bool m_quit = false;
    int m_exitCode = 0;
};

int Simulator::run()
{
    sigset_t blocked, open;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGINT);
    // The old mask is kept in open, and ppoll installs it only for the length of its wait. A
    // signal that comes between the stopSignal check and the wait stays pending and then
    // interrupts ppoll, instead of being missed until the next wake.
    sigprocmask(SIG_BLOCK, &blocked, &open); // the signals arrive only inside ppoll
    m_line.onHangUpChange = [](bool hungUp) { logLine(hungUp ? "- closed" : "- opened"); };
    while (!m_quit && !stopSignal) {
        const bool hungUp = m_line.hungUp();
        // A negative descriptor is ignored by poll and its revents stay 0, so a hung-up line is
        // never read.
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {hungUp ? -1 : m_line.fd(), POLLIN, 0}};
        // The wake time is the earlier of the reader's deadline and the hang-up recheck; if it
        // stays at max, the pointer stays null and ppoll waits without limit.
        auto wake = sim::Clock::time_point::max();
        if (auto deadline = m_reader.deadline())
            wake = *deadline;
        if (hungUp)
            wake = std::min(wake, sim::Clock::now() + HangUpRecheck);
        timespec timeout{}, *timeoutPtr = nullptr;
        if (wake != sim::Clock::time_point::max()) {
            // A wake time already past is clamped to zero, so ppoll returns at once instead of
            // getting a negative timespec. For example, 1.5 s left gives ns = 1500000000 and a
            // timeout of {1, 500000000}.
            const auto left = std::max(wake - sim::Clock::now(), sim::Clock::duration::zero());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            timeout = {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
            timeoutPtr = &timeout;
        }
        // On failure, such as an interrupt by a signal, the revents are not looked at.
        if (ppoll(fds, 2, timeoutPtr, &open) < 0)
            continue; // a signal: the loop condition decides
        if (fds[0].revents)
            handleInput();
        // A quit command handled in this round stops the line from being read.
        if (fds[1].revents && !m_quit) {
            const rc::Bytes bytes = m_line.read();
            for (const auto& event : m_reader.feed(bytes, sim::Clock::now()))
                handleEvent(event);
            // Events from the bytes already read are handled before a failure of the line ends run
            // with 1.
            if (m_line.failed()) {
                std::cerr << "rc-receiver-sim: " << m_line.path() << " failed\n";
                return 1;
            }
        }
        // After every wake, including a timeout, the reader may give back one event whose deadline
        // has passed.
        if (auto dropped = m_reader.expire(sim::Clock::now()))
            handleEvent(*dropped);
    }
    return m_exitCode;
}

void Simulator::handleInput()
{
    char buffer[4096];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    // Both end of input and a read error end the loop.
    if (n <= 0) {
        m_quit = true; // end of input
        return;
    }
    m_input.append(buffer, static_cast<std::size_t>(n));
    std::size_t end;
    // A partial line waits in m_input for the next read. The check on m_quit means that in
    // "dump\nquit\nraw 01\n" the raw command is never run.
    while (!m_quit && (end = m_input.find('\n')) != std::string::npos) {
        const std::string text = m_input.substr(0, end);
        m_input.erase(0, end + 1);
        handleCommand(text);
    }
}

void Simulator::handleCommand(const std::string& text)
{
    const sim::Command command = sim::parseCommand(text);
    switch (command.kind) {
    case sim::Command::Send:
        send(command.name, command.bytes);
        break;
    case sim::Command::Dump:
        for (const std::string& line : sim::dumpLines(m_table))
            logLine(line);
        break;
    case sim::Command::Quit:
        m_quit = true;
        break;
    case sim::Command::Bad:
        std::cerr << "rc-receiver-sim: bad command '" << text << "': " << command.error << '\n';
        break;
    case sim::Command::Nothing:
        break;
    }
}

void Simulator::handleEvent(const sim::FrameReader::Event& event)
{
    using Event = sim::FrameReader::Event;
    const std::string hex = rc::hexText(event.bytes);
    switch (event.kind) {
    // ignoreReads is checked first, so while it is on, reads are never marked "(storing)".
    case Event::ReadRequest:
        if (m_options.ignoreReads) {
            logLine("< ignored-read " + hex);
        } else if (m_stored && sim::Clock::now() < *m_stored + m_options.storeDelay) {
            logLine("< ignored-read " + hex + " (storing)");
        } else {
            logLine("< read " + hex);
            send("reply", sim::settingsReply(m_table));
        }
        break;
    case Event::WriteFrame: {
        const sim::Table received = sim::tableOfWriteFrame(event.bytes);
        // The drop count applies to one frame only. With --drop-write 4, the first frame stores
        // outputs 1 to 4, outputs 5 to 12 keep their old values, and every later frame stores all
        // twelve.
        const int stored = m_dropWrite >= 0 ? m_dropWrite : rc::OutputCount;
        m_dropWrite = -1;
        std::copy(received.begin(), received.begin() + stored, m_table.begin());
        // The time is set even when --drop-write 0 stored nothing, so the store delay still runs.
        m_stored = sim::Clock::now();
        std::string error;
        // A failed save is reported on stderr and the simulator carries on with the updated table
        // in memory.
        if (!m_options.state.empty() && !sim::saveTable(m_options.state, m_table, error))
            std::cerr << "rc-receiver-sim: " << error << '\n';
        if (stored == rc::OutputCount)
            logLine("< write " + hex);
        else
            logLine("< write " + hex + " (outputs " + twoDigits(stored + 1) + " to 12 not stored)");
        break;
    }
    case Event::Stray:
        logLine("< stray " + hex);
        break;
    case Event::Dropped:
        logLine("< dropped " + hex);
        break;
    }
}

// Logged once the last byte is out. Bytes for a line that nobody has open are lost, as on a wire.
void Simulator::send(const std::string& name, const rc::Bytes& bytes)
{
    const bool sent = m_line.send(bytes, m_options.pace);
    logLine((sent ? "> " : "> unheard ") + name + ' ' + rc::hexText(bytes));
}

// Replaces an old link of ours, never another file.
bool makeLink(const std::string& link, const std::string& target)
{
    struct stat info
    {};
    // lstat examines the name itself, not what it points to; any other kind of file is left alone,
    // and symlink then fails and is reported.
    if (lstat(link.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        unlink(link.c_str());
    if (symlink(target.c_str(), link.c_str()) != 0) {
        std::perror(("rc-receiver-sim: " + link).c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // --help and --version are found before any parsing, so "--bogus --help" still prints the
    // usage and exits 0.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "--version") {
            if (arg == "--help")
                std::cout << Usage;
            else
                std::cout << "rc-receiver-sim " RC_VERSION " (" RC_RELEASE_DATE ")\n"
                          << RC_VERSION_NOTICE;
            return 0;
        }
    }
    Options options;
    // Exit status 2 marks bad arguments or a state file that cannot be loaded; 1 marks a failure
    // of the device or the link.
    if (!parseOptions(argc, argv, options))
        return 2;

    std::string error;
    sim::Table table = sim::defaultTable();
    if (!options.state.empty()) {
        auto loaded = sim::loadTable(options.state, error);
        if (!loaded) {
            std::cerr << "rc-receiver-sim: " << error << '\n';
            return 2;
        }
        table = *loaded;
    }

    sim::Line line;
    // An empty --device means a new pseudo-terminal.
    if (!(options.device.empty() ? line.openPty(error) : line.openDevice(options.device, error))) {
        std::cerr << "rc-receiver-sim: " << error << '\n';
        return 1;
    }
    if (!options.link.empty() && !makeLink(options.link, line.path()))
        return 1;

    struct sigaction action
    {};
    // The handler only sets the flag; the captureless lambda converts to the plain function
    // pointer that sa_handler needs.
    action.sa_handler = [](int) { stopSignal = 1; };
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // With SIGPIPE ignored, a write to a pipe or terminal whose reader has gone fails with an
    // error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    logLine(line.path());
    const int exitCode = Simulator(line, options, table).run();
    // run returns on quit, end of input, a signal or a line failure, so the link is removed in
    // each of these cases.
    if (!options.link.empty())
        unlink(options.link.c_str());
    return exitCode;
}
