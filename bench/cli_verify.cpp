// rc-configurator-cli write PORT FILE --verify against the simulated receiver with pacing, per
// unit from the program's start to its exit, beside what the line itself needs (the write frame
// 51.0 ms, the read request and its reply 52.1 ms) and the port's open and close measured alone
// (TBComPort in this process, on the same pseudo-terminal).
// The start and exit of a Qt Core program that does nothing (bench_bare_core, beside this one)
// is measured too: that part of the figure is Qt's own.
//   bench_cli_verify PROGRAM [--runs N]
#include "BCPort.h"
#include "SimProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <vector>

namespace {

constexpr double LineMs = 51.04 + 52.08; // 49 + 1 + 49 bytes of 10 bits at 9600 bit/s

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QByteArray tableText(int unit)
{
    QByteArray text("rc-configurator table 1\n");
    static const char* const actions[] = {"Включение", "Выключение", "Переключение"};
    for (int n = 1; n <= 12; ++n)
        text += QStringLiteral("%1 xxxx%2%3 %4 %5\n")
                    .arg(n, 2, 10, QLatin1Char('0'))
                    .arg(unit % 256, 2, 16, QLatin1Char('0'))
                    .arg(n, 2, 16, QLatin1Char('0'))
                    .arg(QString::fromUtf8(actions[n % 3]))
                    .arg(n)
                    .toUtf8();
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_cli_verify PROGRAM [--runs N]\n");
        return 2;
    }
    const QString program = args.at(1);
    const int at = args.indexOf(QStringLiteral("--runs"));
    const int runs = at > 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : 15;

    SimProcess sim; // paced
    if (!sim.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(sim.error()));
        return 1;
    }
    QTemporaryDir dir;
    std::vector<double> openClose, version, bare, perUnit;
    for (int run = 0; run < runs; ++run) {
        TBComPort port;
        port.SetPort(sim.path());
        QElapsedTimer timer;
        timer.start();
        port.Open();
        port.Close();
        openClose.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const QString yardstick = QCoreApplication::applicationDirPath() + "/bench_bare_core";
    for (int run = 0; run < runs; ++run) {
        for (auto [name, args, times] :
             {std::make_tuple(program, QStringList{QStringLiteral("--version")}, &version),
              std::make_tuple(yardstick, QStringList(), &bare)}) {
            QProcess process;
            QElapsedTimer timer;
            timer.start();
            process.start(name, args);
            process.waitForFinished(10000);
            times->push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    for (int run = 0; run < runs; ++run) {
        const QString file = dir.filePath(QStringLiteral("unit%1.rctable").arg(run));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(tableText(run)) < 0)
            return 1;
        out.close();
        QProcess cli;
        QElapsedTimer timer;
        timer.start();
        cli.start(program, {QStringLiteral("write"), sim.path(), file, QStringLiteral("--verify")});
        if (!cli.waitForFinished(10000) || cli.exitCode() != 0) {
            std::fprintf(stderr, "write --verify failed: %s\n",
                         cli.readAllStandardError().constData());
            return 1;
        }
        perUnit.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double aim = 1.15 * LineMs + median(openClose);
    std::printf("rc-configurator-cli write --verify, %d units against the paced simulator:\n",
                runs);
    std::printf("  per unit, start to exit: median %.1f ms (min %.1f, max %.1f)\n", median(perUnit),
                *std::min_element(perUnit.begin(), perUnit.end()),
                *std::max_element(perUnit.begin(), perUnit.end()));
    std::printf("  the line's own time %.1f ms; open and close alone: median %.2f ms\n", LineMs,
                median(openClose));
    std::printf("  aim: at most 1.15 x %.1f + %.2f = %.1f ms; measured %.2f x the line + open/close"
                "\n",
                LineMs, median(openClose), aim, (median(perUnit) - median(openClose)) / LineMs);
    std::printf("  start and exit alone: --version median %.1f ms, a Qt Core program that does "
                "nothing %.1f ms\n",
                median(version), median(bare));
    std::printf("  less that yardstick: %.1f ms, %.2f x the line + open/close\n",
                median(perUnit) - median(bare),
                (median(perUnit) - median(bare) - median(openClose)) / LineMs);
    return 0;
}
