// rc-configurator-cli program over ten simulated units with pacing: per unit, the time from its
// port appearing (the simulator's link made) to the unit's line printed.
//   bench_cli_program PROGRAM [--units N]
#include "SimProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_cli_program PROGRAM [--units N]\n");
        return 2;
    }
    const int at = args.indexOf(QStringLiteral("--units"));
    const int units = at > 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : 10;
    QTemporaryDir dir;
    const QString port = dir.filePath(QStringLiteral("port"));
    const QString file = dir.filePath(QStringLiteral("unit.rctable"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        out.write("rc-configurator table 1\n");
        for (int n = 1; n <= 12; ++n)
            out.write(QStringLiteral("%1 xxxx12%2 Переключение %3\n")
                          .arg(n, 2, 10, QLatin1Char('0'))
                          .arg(n, 2, 16, QLatin1Char('0'))
                          .arg(n)
                          .toUtf8());
    }
    QProcess cli;
    cli.start(args.at(1), {QStringLiteral("program"), file, QStringLiteral("--port"), port});
    if (!cli.waitForStarted(10000))
        return 1;
    std::vector<double> times;
    QByteArray out;
    for (int unit = 1; unit <= units; ++unit) {
        auto sim = std::make_unique<SimProcess>(QStringList{QStringLiteral("--link"), port});
        if (!sim->start()) {
            std::fprintf(stderr, "%s\n", qPrintable(sim->error()));
            return 1;
        }
        QElapsedTimer timer; // the link is there once the simulator has told its device
        timer.start();
        const QDeadlineTimer deadline(10000);
        while (out.count('\n') < unit && !deadline.hasExpired()) {
            cli.waitForReadyRead(100);
            out += cli.readAllStandardOutput();
        }
        if (out.count('\n') < unit) {
            std::fprintf(stderr, "no line for unit %d\n", unit);
            return 1;
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        sim.reset(); // unplugged: its link goes
    }
    ::kill(pid_t(cli.processId()), SIGINT);
    cli.waitForFinished(10000);
    if (out.count(" - готово\n") != units) {
        std::fprintf(stderr, "not every unit done:\n%s", out.constData());
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("rc-configurator-cli program, %d units against the paced simulator: port appearing "
                "to the unit's line, median %.1f ms (min %.1f, max %.1f)\n",
                units, times[times.size() / 2], times.front(), times.back());
    return 0;
}
