// rc-configurator-cli program over ten simulated units with pacing: per unit, the time from its
// port appearing (the simulator's link made) to the unit's line printed.
//   bench_cli_program PROGRAM [--units N]
// With --stations, the same with 1, 2, 4 and 8 stations: per run, a unit on every station, their
// ports appearing at once (each simulator's link made under another name first, then all renamed
// into place), and the time from the first port appearing to the last unit's line; the median of
// the runs.
//   bench_cli_program PROGRAM --stations [RUNS]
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

namespace {

// The median time of runs with a unit on each of `stations` stations, in ms; negative when a
// run failed.
double measure(const QString& program, const QTemporaryDir& dir, const QString& file, int stations,
               int runs)
{
    QStringList ports;
    QStringList args{QStringLiteral("program"), file};
    for (int n = 1; n <= stations; ++n) {
        ports << dir.filePath(QStringLiteral("s%1-%2").arg(stations).arg(n));
        args << QStringLiteral("--port") << ports.back();
    }
    QProcess cli;
    cli.start(program, args);
    if (!cli.waitForStarted(10000))
        return -1;
    QByteArray out;
    std::vector<double> times;
    for (int run = 1; run <= runs; ++run) {
        std::vector<std::unique_ptr<SimProcess>> units;
        for (const QString& port : ports) {
            units.push_back(std::make_unique<SimProcess>(
                QStringList{QStringLiteral("--link"), port + QStringLiteral(".new")}));
            if (!units.back()->start()) {
                std::fprintf(stderr, "%s\n", qPrintable(units.back()->error()));
                return -1;
            }
        }
        QElapsedTimer timer;
        timer.start();
        for (const QString& port : ports)
            QFile::rename(port + QStringLiteral(".new"), port);
        const int expected = run * stations;
        const QDeadlineTimer deadline(20000);
        while (out.count('\n') < expected && !deadline.hasExpired()) {
            cli.waitForReadyRead(20);
            out += cli.readAllStandardOutput();
        }
        if (out.count('\n') < expected) {
            std::fprintf(stderr, "no line for a unit of run %d:\n%s", run, out.constData());
            return -1;
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        for (const QString& port : ports)
            QFile::remove(port); // unplugged
        units.clear();
    }
    ::kill(pid_t(cli.processId()), SIGINT);
    cli.waitForFinished(10000);
    if (out.count(" - готово\n") != runs * stations) {
        std::fprintf(stderr, "not every unit done:\n%s", out.constData());
        return -1;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int stationsTable(const QString& program, const QTemporaryDir& dir, const QString& file, int runs)
{
    std::printf("rc-configurator-cli program, a unit on each station, their ports appearing at "
                "once, against the paced simulator: first port appearing to the last unit's "
                "line, median of %d runs\n",
                runs);
    std::printf("  %-10s %12s %12s\n", "stations", "median ms", "x 1 station");
    double one = 0;
    for (const int stations : {1, 2, 4, 8}) {
        const double median = measure(program, dir, file, stations, runs);
        if (median < 0)
            return 1;
        if (stations == 1)
            one = median;
        std::printf("  %-10d %12.1f %12.2f\n", stations, median, median / one);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_cli_program PROGRAM [--units N | --stations [RUNS]]\n");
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
    if (const int stations = args.indexOf(QStringLiteral("--stations")); stations > 0)
        return stationsTable(args.at(1), dir, file,
                             stations + 1 < args.size() ? args.at(stations + 1).toInt() : 5);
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
