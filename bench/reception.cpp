// Cost of reception in the protocol core: rc::receivePiece is all that the notification handler
// does besides reading the bytes from the port, so timing it alone is fair.
//
//   bench_reception [--samples N]
//
// 1. A settings reply delivered in pieces of 1, 7 and 49 bytes (accumulator emptied before each
//    reply, as the read command does), time per reply.
// 2. A flood of stray bytes, 1, 4 and 16 MB in 64-byte pieces, into an accumulator that starts
//    empty and is never emptied, as when nothing ever matches; the time must grow linearly, so
//    the ratio of 16 MB to 1 MB is printed (linear: 16).
// Times are processor time (user and system), so other programs on a busy machine count less.
#include "Reception.h"
#include "StartRows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// Keeps the optimiser from dropping work whose result is not otherwise used.
volatile std::size_t sink;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Stats
{
    double median, min, max;
};

Stats stats(const std::vector<double>& v)
{
    return {median(v), *std::min_element(v.begin(), v.end()),
            *std::max_element(v.begin(), v.end())};
}

double cpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

rc::Bytes settingsReply()
{
    rc::Bytes reply(rc::FrameLength, '\0');
    reply[0] = static_cast<char>(rc::FrameLength);
    for (int n = 1; n <= rc::OutputCount; ++n) {
        reply[rc::codeHighOffset(n)] = static_cast<char>(0x10 + n);
        reply[rc::codeLowOffset(n)] = static_cast<char>(0xA0 + n);
        reply[rc::actionOffset(n)] = static_cast<char>(n % 3);
        reply[rc::timeOffset(n)] = static_cast<char>(n);
    }
    return reply;
}

// Microseconds for one reply in pieces of pieceSize bytes, averaged over `replies` replies.
double replyMicroseconds(const rc::Bytes& reply, std::size_t pieceSize, int replies)
{
    std::vector<rc::Bytes> pieces;
    for (std::size_t at = 0; at < reply.size(); at += pieceSize)
        pieces.push_back(reply.substr(at, pieceSize));
    rc::TableRows rows = startRows();
    rc::Bytes accumulator;
    std::size_t applied = 0;
    const double start = cpuMilliseconds();
    for (int r = 0; r < replies; ++r) {
        accumulator.clear();
        for (const auto& piece : pieces)
            applied += rc::receivePiece(accumulator, piece, rows).replyApplied;
    }
    const double us = (cpuMilliseconds() - start) * 1e3;
    if (applied != static_cast<std::size_t>(replies)) {
        std::fprintf(stderr, "reply in %zu-byte pieces applied %zu times of %d\n", pieceSize,
                     applied, replies);
        std::exit(1);
    }
    sink = rows.table[11].code.size();
    return us / replies;
}

struct FloodSample
{
    double ms = 0;     // processor time, user and system
    double faults = 0; // minor page faults
};

// Takes `total` stray bytes in pieces of pieceSize bytes, in a child process of its own so that
// every sample starts from the same fresh heap: glibc raises its mmap threshold after freeing a
// large block, so in one long process the later, smaller floods would reuse pages the earlier,
// larger ones had already faulted in, and the ratio would measure the allocator's history.
FloodSample floodSample(std::size_t total, std::size_t pieceSize)
{
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const rc::Bytes piece(pieceSize, static_cast<char>(0xAA));
        rc::TableRows rows = startRows();
        rc::Bytes accumulator;
        std::size_t taken = 0;
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        const double start = cpuMilliseconds();
        for (std::size_t at = 0; at < total; at += pieceSize) {
            const auto result = rc::receivePiece(accumulator, piece, rows);
            taken += result.replyApplied + result.noticeTaken;
        }
        FloodSample sample{cpuMilliseconds() - start, 0};
        getrusage(RUSAGE_SELF, &after);
        sample.faults = static_cast<double>(after.ru_minflt - before.ru_minflt);
        if (taken != 0 || accumulator.size() != total)
            _exit(1);
        const bool written = write(fds[1], &sample, sizeof sample) == sizeof sample;
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    FloodSample sample;
    const bool got = read(fds[0], &sample, sizeof sample) == sizeof sample;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "flood of %zu bytes: the accumulator did not hold them all\n", total);
        std::exit(1);
    }
    return sample;
}

} // namespace

int main(int argc, char** argv)
{
    int samples = 9;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--samples" && i + 1 < argc) {
            samples = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: bench_reception [--samples N]\n");
            return 2;
        }
    }
    if (samples < 1)
        samples = 1;

    const rc::Bytes reply = settingsReply();
    std::printf(
        "\nReception: settings reply in pieces (rc::receivePiece), processor time, %d samples\n",
        samples);
    std::printf("  %-22s %9s %9s %9s %12s   (us per reply)\n", "pieces", "median", "min", "max",
                "x 49-byte");
    const std::size_t sizes[] = {1, 7, 49};
    std::vector<Stats> replyStats;
    for (std::size_t size : sizes) {
        std::vector<double> v;
        replyMicroseconds(reply, size, 2000); // warm-up
        for (int s = 0; s < samples; ++s)
            v.push_back(replyMicroseconds(reply, size, 20000));
        replyStats.push_back(stats(v));
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& s = replyStats[i];
        std::printf(
            "  %-22s %9.3f %9.3f %9.3f %12.2f\n",
            (std::to_string(49 / sizes[i]) + " x " + std::to_string(sizes[i]) + " bytes").c_str(),
            s.median, s.min, s.max, s.median / replyStats[2].median);
    }

    constexpr std::size_t MB = 1 << 20;
    constexpr std::size_t Piece = 64;
    std::printf(
        "\nReception: flood of stray bytes in %zu-byte pieces, processor time, %d samples\n", Piece,
        samples);
    std::printf("  %-22s %9s %9s %9s %12s %10s %12s   (ms)\n", "bytes", "median", "min", "max",
                "ns per byte", "x 1 MB", "faults/MB");
    const std::size_t floods[] = {1 * MB, 4 * MB, 16 * MB};
    std::vector<double> ms[3], faults[3];
    for (int s = 0; s < samples; ++s) {
        for (std::size_t i = 0; i < 3; ++i) { // round robin: noise falls on all sizes alike
            const auto sample = floodSample(floods[i], Piece);
            ms[i].push_back(sample.ms);
            faults[i].push_back(sample.faults);
        }
    }
    std::vector<Stats> floodStats;
    for (std::size_t i = 0; i < 3; ++i)
        floodStats.push_back(stats(ms[i]));
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& s = floodStats[i];
        std::printf("  %-22s %9.2f %9.2f %9.2f %12.3f %10.2f %12.0f\n",
                    (std::to_string(floods[i] / MB) + " MB").c_str(), s.median, s.min, s.max,
                    s.median * 1e6 / floods[i], s.median / floodStats[0].median,
                    median(faults[i]) / (floods[i] / MB));
    }
    std::printf("  16 MB / 1 MB = %.2f (linear 16, aim at most 18)\n",
                floodStats[2].median / floodStats[0].median);
    return 0;
}
