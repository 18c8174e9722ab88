// The bench loop without --port, in this process, over a port list and descriptions of the test's
// own: simulated receivers stand for USB adapters (a vendor ID) and for a built-in port (none).
#include "BenchLoop.h"
#include "Console.h"
#include "SimProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

// Output n: code xxxx12 and n in hex, a toggle, time n.
rc::Table table()
{
    rc::Table rows{};
    for (int n = 1; n <= rc::OutputCount; ++n)
        rows[std::size_t(n - 1)] = {
            QStringLiteral("xxxx12%1").arg(n, 2, 16, QLatin1Char('0')).toUpper().toStdU32String(),
            2, n - 1};
    return rows;
}

bool opened(SimProcess& sim)
{
    sim.readFor(200);
    return sim.lines().contains(QStringLiteral("- opened"));
}

// A USB adapter at the start, a built-in port, and a USB adapter plugged in once the loop runs:
// the new adapter is a station; the one there at the start only with --all-present; the
// built-in port never.
TEST(CliUsbStations, NewUsbPortsAreStationsAndThosePresentOnlyWhenAsked)
{
    for (const bool allPresent : {false, true}) {
        SCOPED_TRACE(allPresent ? "--all-present" : "new ones only");
        SimProcess early({QStringLiteral("--no-pace")});
        SimProcess builtIn({QStringLiteral("--no-pace")});
        ASSERT_TRUE(early.start()) << early.error().toStdString();
        ASSERT_TRUE(builtIn.start()) << builtIn.error().toStdString();
        std::unique_ptr<SimProcess> late;
        QStringList listed{early.path(), builtIn.path()};
        BenchPorts ports;
        ports.list = [&listed] { return std::optional<QStringList>(listed); };
        ports.describe = [&builtIn](const QStringList& names) {
            std::vector<PortInfo> infos;
            for (const QString& name : names) {
                PortInfo info;
                info.name = name;
                if (name != builtIn.path())
                    info.vendorId = QStringLiteral("1a86");
                infos.push_back(info);
            }
            return infos;
        };

        QString out;
        redirectStreams([&out](ConsoleStream stream, const QString& text) {
            if (stream == ConsoleStream::Out)
                out += text;
        });
        QStringList args{QStringLiteral("program"), QStringLiteral("t.rctable")};
        if (allPresent)
            args << QStringLiteral("--all-present");
        const CliArguments arguments = parseArguments(args);
        const Interrupt interrupt(2);
        // Once the loop runs: the late adapter plugged in; Ctrl+C once its unit is told.
        QTimer::singleShot(300, [&] {
            late = std::make_unique<SimProcess>(QStringList{QStringLiteral("--no-pace")});
            ASSERT_TRUE(late->start()) << late->error().toStdString();
            listed << late->path();
        });
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (out.count(QLatin1Char('\n')) < (allPresent ? 2 : 1))
                return;
            watch.stop(); // one press: the loop ends once no unit is in hand
            ::kill(::getpid(), SIGINT);
        });
        watch.start(50);
        const ExitStatus status = runBenchLoop(arguments, interrupt, table(), ports);
        redirectStreams({});

        EXPECT_EQ(status, ExitDone);
        ASSERT_TRUE(late);
        const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), allPresent ? 5 : 2) << out.toStdString();
        const QStringList units = lines.mid(0, allPresent ? 2 : 1);
        EXPECT_EQ(units.filter(QStringLiteral(" %1 - готово").arg(late->path())).size(), 1)
            << out.toStdString();
        EXPECT_EQ(units.filter(QStringLiteral(" %1 - готово").arg(early.path())).size(),
                  allPresent ? 1 : 0)
            << out.toStdString();
        EXPECT_EQ(lines.back(), QStringLiteral("Готово: %1, не готово: 0").arg(allPresent ? 2 : 1));
        EXPECT_EQ(opened(early), allPresent);
        EXPECT_FALSE(opened(builtIn));
    }
}

// An adapter listed under two names (its node and a link to it) is one station: one unit
// programmed and told, the receiver opened once.
TEST(CliUsbStations, TwoNamesOfOneAdapterAreOneStation)
{
    SimProcess adapter({QStringLiteral("--no-pace")});
    ASSERT_TRUE(adapter.start()) << adapter.error().toStdString();
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("usb-unit-if00"));
    ASSERT_TRUE(QFile::link(adapter.path(), link));
    BenchPorts ports;
    ports.list = [&] { return std::optional<QStringList>({adapter.path(), link}); };
    ports.describe = [](const QStringList& names) {
        std::vector<PortInfo> infos;
        for (const QString& name : names) {
            PortInfo info;
            info.name = name;
            info.vendorId = QStringLiteral("1a86");
            infos.push_back(info);
        }
        return infos;
    };
    QString out;
    redirectStreams([&out](ConsoleStream stream, const QString& text) {
        if (stream == ConsoleStream::Out)
            out += text;
    });
    const CliArguments arguments = parseArguments(
        {QStringLiteral("program"), QStringLiteral("t.rctable"), QStringLiteral("--all-present")});
    const Interrupt interrupt(2);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (out.count(QLatin1Char('\n')) < 1)
            return;
        watch.stop(); // a second unit on the same receiver would be in hand by now
        QTimer::singleShot(500, [] { ::kill(::getpid(), SIGINT); });
    });
    watch.start(50);
    const ExitStatus status = runBenchLoop(arguments, interrupt, table(), ports);
    redirectStreams({});

    EXPECT_EQ(status, ExitDone);
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << out.toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" - готово"))) << out.toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("Готово: 1, не готово: 0"));
    adapter.readFor(200);
    EXPECT_EQ(adapter.lines().count(QStringLiteral("- opened")), 1)
        << adapter.lines().join(QLatin1Char('\n')).toStdString();
}

} // namespace
