// Time of a settings reply from rc-receiver-sim at the line rate: from the read request written
// to the 49th byte received, over a raw pseudo-terminal. The line itself needs 49 x 10 bits at
// 9600 bit/s = 51.04 ms.
#include "SimProcess.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SimProcess sim;
    if (!sim.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(sim.error()));
        return 1;
    }
    // Non-blocking, so each read below returns only what has already arrived; raw mode keeps the
    // terminal from altering or holding back any reply byte.
    const int fd = open(qPrintable(sim.path()), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios settings{};
    tcgetattr(fd, &settings);
    cfmakeraw(&settings);
    tcsetattr(fd, TCSANOW, &settings);

    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const char request = 0x31;
        const auto start = std::chrono::steady_clock::now();
        if (write(fd, &request, 1) != 1)
            return 1;
        std::size_t received = 0;
        // The reply may come in any number of reads, and the clock stops at the read that brings
        // the total to 49 or more.
        while (received < 49) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 5000) != 1) {
                std::fprintf(stderr, "no reply\n");
                return 1;
            }
            char buffer[64];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            // A failed or empty read adds nothing, and the loop polls again.
            received += n > 0 ? std::size_t(n) : 0;
        }
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        // Waits for the simulator to log its reply before the next request goes out.
        sim.waitForLine(QStringLiteral("> reply"));
    }
    close(fd);
    // After sorting, front, middle and back give minimum, median (the upper middle one for an even
    // count) and maximum.
    std::sort(times.begin(), times.end());
    std::printf("49-byte reply over %d rounds: min %.2f ms, median %.2f ms, max %.2f ms "
                "(line: 51.04 ms)\n",
                rounds, times.front(), times[times.size() / 2], times.back());
    return 0;
}
