// Start-up and memory of windowed programs on an X display.
//
//   bench_mapwait [--runs N] [--settle MS] [--timeout MS]
//                 --target NAME PROGRAM ARGS... [--target NAME PROGRAM ARGS...]...
//
// For each run and each target in turn (round robin, so a busy moment of the machine is shared
// out evenly), starts the program, waits for the first MapNotify of a top-level window on the
// root window (noting the wall-clock time since the start and the processor time the program has
// used so far), waits MS more milliseconds with the window shown and idle, samples VmRSS from
// /proc/PID/status, and ends the program. One unmeasured warm-up run per target comes first.
// Prints median, minimum and maximum of both figures, and the ratios of the medians to the
// first target's and, with three targets or more, to the last one's.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <dirent.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Target
{
    std::string name;
    std::vector<std::string> argv;
    std::vector<double> mapMs;
    std::vector<double> cpuMs;
    std::vector<double> rssMb;
};

struct Sample
{
    double mapMs = 0; // wall-clock time
    double cpuMs = 0; // processor time of all its threads: less disturbed by a busy machine
    double rssMb = 0;
};

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Resident set size of a live process, in kB, or 0 when it cannot be read.
long vmRssKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

// Processor time of all live threads of a process, in ms, from the scheduler's statistics
// (nanoseconds, unlike the clock ticks of /proc/PID/stat). A thread that has already ended is
// not counted.
double cpuMsOf(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double ns = 0;
    if (DIR* dir = opendir(tasks.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream stat(tasks + '/' + entry->d_name + "/schedstat");
            double onCpu = 0;
            if (stat >> onCpu)
                ns += onCpu;
        }
        closedir(dir);
    }
    return ns / 1e6;
}

// The _NET_WM_PID of a window, if it has one.
std::optional<long> windowPid(Display* display, Window window)
{
    static const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<long> pid;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return pid;
}

// A window that vanished between its MapNotify and the property query is not an error here.
int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

// Waits for the next X event until the deadline; false on time-out.
bool nextEvent(Display* display, XEvent& event, Clock::time_point deadline)
{
    while (!XPending(display)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
    XNextEvent(display, &event);
    return true;
}

void endProcess(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::optional<Sample> runOnce(Display* display, const Target& target, int settleMs, int timeoutMs)
{
    std::vector<char*> argv;
    for (const auto& arg : target.argv)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    XSync(display, True); // drop events of earlier runs
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return std::nullopt;
    }
    if (pid == 0) {
        execv(argv[0], argv.data());
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }

    std::optional<Sample> sample;
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    XEvent event;
    while (nextEvent(display, event, deadline)) {
        if (event.type != MapNotify || event.xmap.override_redirect)
            continue;
        const double mapMs = msSince(start);
        const auto owner = windowPid(display, event.xmap.window);
        if (owner && *owner != pid)
            continue; // some other client's window
        sample = Sample{mapMs, cpuMsOf(pid), 0};
        break;
    }
    if (!sample) {
        std::fprintf(stderr, "%s: no window mapped within %d ms\n", target.name.c_str(), timeoutMs);
        endProcess(pid);
        return std::nullopt;
    }
    // Shown and left alone: let it finish painting and settle before sampling its memory.
    const auto settled = Clock::now() + std::chrono::milliseconds(settleMs);
    while (nextEvent(display, event, settled)) {
    }
    sample->rssMb = vmRssKb(pid) / 1024.0;
    endProcess(pid);
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printTable(const char* title, const char* unit, const std::vector<Target>& targets,
                std::vector<double> Target::*figure)
{
    std::printf("\n%s, %zu runs each\n", title, (targets[0].*figure).size());
    // Ratio columns are headed by the first word of the name they divide by.
    const auto ratioTo = [](const Target& t) { return "x " + t.name.substr(0, t.name.find(' ')); };
    std::printf("  %-22s %9s %9s %9s %10s", "program", "median", "min", "max",
                ratioTo(targets.front()).c_str());
    if (targets.size() > 2)
        std::printf(" %10s", ratioTo(targets.back()).c_str());
    std::printf("   (%s)\n", unit);
    const double first = median(targets.front().*figure);
    const double last = median(targets.back().*figure);
    for (const auto& t : targets) {
        const auto& v = t.*figure;
        const double m = median(v);
        std::printf("  %-22s %9.1f %9.1f %9.1f %10.2f", t.name.c_str(), m,
                    *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()),
                    m / first);
        if (targets.size() > 2)
            std::printf(" %10.2f", m / last);
        std::printf("\n");
    }
}

[[noreturn]] void usage()
{
    std::fprintf(stderr, "usage: bench_mapwait [--runs N] [--settle MS] [--timeout MS] "
                         "--target NAME PROGRAM ARGS... [--target ...]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 7, settleMs = 300, timeoutMs = 20000;
    std::vector<Target> targets;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!targets.empty() && arg != "--target") {
            targets.back().argv.push_back(arg);
        } else if (arg == "--target" && i + 2 < argc) {
            targets.push_back({argv[i + 1], {argv[i + 2]}, {}, {}, {}});
            i += 2;
        } else if (arg == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (arg == "--settle" && i + 1 < argc) {
            settleMs = std::atoi(argv[++i]);
        } else if (arg == "--timeout" && i + 1 < argc) {
            timeoutMs = std::atoi(argv[++i]);
        } else {
            usage();
        }
    }
    if (targets.empty() || runs < 1)
        usage();

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open X display %s\n", std::getenv("DISPLAY"));
        return 1;
    }
    XSetErrorHandler(ignoreXErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    std::signal(SIGPIPE, SIG_IGN);

    for (int run = -1; run < runs; ++run) {
        for (auto& t : targets) {
            const auto sample = runOnce(display, t, settleMs, timeoutMs);
            if (!sample)
                return 1;
            if (run < 0)
                continue; // warm-up: fills the page cache and the font caches
            t.mapMs.push_back(sample->mapMs);
            t.cpuMs.push_back(sample->cpuMs);
            t.rssMb.push_back(sample->rssMb);
        }
    }
    printTable("Start-up: process start to its window mapped", "ms", targets, &Target::mapMs);
    printTable("Start-up: processor time (all threads) until its window is mapped", "ms", targets,
               &Target::cpuMs);
    printTable("Memory: VmRSS with the window shown and idle", "MB", targets, &Target::rssMb);
    XCloseDisplay(display);
    return 0;
}
