// Soak: the real window (offscreen, in this process) against rc-receiver-sim for many cycles of
// random edits, write ("Да"), and read back. Every cycle compares the frame the receiver logged,
// its stored table and the rows read back with what was edited, in full.
//
//   bench_soak [CYCLES] [--no-pace] [--seed N]
//
// Edits: each row's code with probability 1/2 (a random 16-bit code in the stored form "xxxx"
// plus four digits, or the full form of eight, each hex letter in random case), its action and
// its time with probability 1/2 each; one action or time in twenty is typed as a text that
// matches no item, which sends "none" (0xFF, 0x00) and comes back as no selection.
// Prints cycles, failures, time per cycle and resident memory (VmRSS) at the start, after the
// warm-up (the first tenth of the cycles) and at the end.
#include "ComboBox.h"
#include "Frames.h"
#include "HexText.h"
#include "OutputRow.h"
#include "SimProcess.h"
#include "Unit1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Table = SimProcess::Table;

constexpr int DeadlineMs = 10000;
constexpr int ReportedFailures = 10; // described one by one; the rest only counted

long rssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The rows a window shows once it has read table.
std::vector<rc::OutputRow> rowsOf(const Table& table)
{
    std::vector<rc::OutputRow> rows;
    for (const auto& out : table) {
        rows.push_back({rc::storedCode(out[0], out[1]),
                        rc::selectorIndex(out[2], rc::ActionItemCount),
                        rc::selectorIndex(out[3] - 1, rc::TimeItemCount)});
    }
    return rows;
}

// Answers the write confirmation with "Да"; any other box is counted and closed.
class BoxAnswerer : public QObject
{
public:
    int unexpected = 0;
    QString lastUnexpected;

    BoxAnswerer()
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::look);
        m_timer.start(1);
    }

private:
    void look()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || box->buttons().isEmpty())
                continue;
            QAbstractButton* answer = box->buttons().first();
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QStringLiteral("Да"))
                    answer = button;
            if (answer->text() != QStringLiteral("Да") ||
                box->windowTitle() != QStringLiteral("Внимание!")) {
                ++unexpected;
                lastUnexpected = box->windowTitle() + QStringLiteral(": ") + box->text();
            }
            answer->click();
            return;
        }
    }
    QTimer m_timer;
};

class Soak
{
public:
    Soak(TForm1& form, SimProcess& sim, unsigned seed) : m_form(form), m_sim(sim), m_random(seed) {}

    int failures = 0;

    void fail(int cycle, const QString& what)
    {
        ++failures;
        if (failures <= ReportedFailures)
            std::fprintf(stderr, "cycle %d: %s\n", cycle, qPrintable(what));
    }

    std::vector<rc::OutputRow> rows() const
    {
        std::vector<rc::OutputRow> all;
        for (int n = 1; n <= rc::OutputCount; ++n)
            all.push_back(m_form.rows().row(n));
        return all;
    }

    // Read, then the rows must show table exactly.
    bool readBack(const Table& table)
    {
        m_form.SpeedButton2->click();
        const auto expected = rowsOf(table);
        return QTest::qWaitFor([&] { return rows() == expected && RxBuffer.empty(); },
                               DeadlineMs) &&
               m_sim.waitForLine(QStringLiteral("> reply"), DeadlineMs);
    }

    // Random edits of the rows, starting from what they show (table); returns what the receiver
    // should store once they are written.
    Table edit(Table table)
    {
        for (int n = 1; n <= rc::OutputCount; ++n) {
            auto& out = table[n - 1];
            if (chance(2)) {
                const auto code = static_cast<std::uint16_t>(m_random() & 0xFFFF);
                out[0] = std::uint8_t(code >> 8);
                out[1] = std::uint8_t(code & 0xFF);
                QString text = chance(2) ? QStringLiteral("xxxx")
                                         : QStringLiteral("%1").arg(m_random() & 0xFFFF, 4, 16,
                                                                    QLatin1Char('0'));
                text += QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0'));
                for (QChar& c : text)
                    c = chance(2) ? c.toUpper() : c.toLower();
                m_form.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(n))->setText(text);
            }
            if (chance(2)) {
                auto* action = m_form.findChild<ComboBox*>(QStringLiteral("ComboBox%1").arg(n));
                if (chance(20)) {
                    action->setText(QStringLiteral("Нечто"));
                    out[2] = 0xFF;
                } else {
                    const int index = int(m_random() % rc::ActionItemCount);
                    action->setText(action->itemText(index));
                    out[2] = std::uint8_t(index);
                }
            }
            if (chance(2)) {
                auto* time = m_form.findChild<ComboBox*>(QStringLiteral("ComboBox%1").arg(n + 12));
                if (chance(20)) {
                    time->setText(QStringLiteral("0"));
                    out[3] = 0x00;
                } else {
                    const int index = int(m_random() % rc::TimeItemCount);
                    time->setText(time->itemText(index));
                    out[3] = std::uint8_t(index + 1);
                }
            }
        }
        return table;
    }

    // Writes the rows; the receiver must log exactly table's frame and store table.
    QString write(const Table& table)
    {
        m_form.SpeedButton3->click(); // returns once "Да" is answered and the frame is out
        if (!m_sim.waitForLine(QStringLiteral("< write"), DeadlineMs))
            return QStringLiteral("no write frame reached the receiver");
        const QString expected = QStringLiteral("< write ") + hexText(sim::writeFrame(table));
        if (m_sim.lastLine() != expected)
            return QStringLiteral("frame\n  got  %1\n  want %2").arg(m_sim.lastLine(), expected);
        const std::optional<Table> stored = m_sim.dump(DeadlineMs);
        if (!stored)
            return QStringLiteral("no dump");
        if (*stored != table)
            return QStringLiteral("the receiver stored another table");
        return QString();
    }

private:
    bool chance(unsigned oneIn) { return m_random() % oneIn == 0; }

    TForm1& m_form;
    SimProcess& m_sim;
    std::mt19937 m_random;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int cycles = 1000;
    bool pace = true;
    unsigned seed = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--no-pace")
            pace = false;
        else if (arg == "--seed" && i + 1 < argc)
            seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
        else if (arg.toInt() > 0)
            cycles = arg.toInt();
        else {
            std::fprintf(stderr, "usage: bench_soak [CYCLES] [--no-pace] [--seed N]\n");
            return 2;
        }
    }
    // The offscreen platform's notice about size hints would bury the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        if (!message.contains(QLatin1String("propagateSizeHints")))
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Конфигуратор ДУ"));

    SimProcess sim(pace ? QStringList{} : QStringList{QStringLiteral("--no-pace")});
    if (!sim.start()) {
        std::fprintf(stderr, "bench_soak: %s\n", qPrintable(sim.error()));
        return 1;
    }
    std::optional<Table> table = sim.dump();
    if (!table) {
        std::fprintf(stderr, "bench_soak: the simulator gave no dump\n");
        return 1;
    }

    TForm1 form([] { return std::optional<QStringList>(QStringList{}); });
    Form1 = &form;
    form.ComboBox25->setText(sim.path());
    form.show();
    form.SpeedButton1->click();
    if (!form.BComPort1->Connected()) {
        std::fprintf(stderr, "bench_soak: the port did not open: %s\n", qPrintable(sim.path()));
        return 1;
    }
    BoxAnswerer answerer;
    Soak soak(form, sim, seed);
    if (!soak.readBack(*table)) {
        std::fprintf(stderr, "bench_soak: the first read did not show the receiver's table\n");
        return 1;
    }

    const long rssStart = rssKb();
    long rssWarm = rssStart;
    const int warmUp = std::max(1, cycles / 10);
    std::vector<double> cycleMs;
    const auto start = Clock::now();
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        const auto cycleStart = Clock::now();
        const Table edited = soak.edit(*table);
        const QString problem = soak.write(edited);
        if (!problem.isEmpty())
            soak.fail(cycle, problem);
        if (!soak.readBack(edited)) {
            soak.fail(cycle, QStringLiteral("the rows read back differ from what was written"));
            // Start the next cycle from what the receiver holds.
            table = sim.dump(DeadlineMs);
            if (!table || !soak.readBack(*table)) {
                std::fprintf(stderr, "bench_soak: lost track of the receiver at cycle %d\n", cycle);
                return 1;
            }
        } else {
            table = edited;
        }
        cycleMs.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - cycleStart).count());
        if (cycle == warmUp)
            rssWarm = rssKb();
    }
    const double totalS = std::chrono::duration<double>(Clock::now() - start).count();
    const long rssEnd = rssKb();
    const QStringList log = sim.lines();
    const int strays = int(std::count_if(log.begin(), log.end(), [](const QString& l) {
        return l.startsWith(QStringLiteral("< stray")) || l.startsWith(QStringLiteral("< dropped"));
    }));
    // This program keeps every line the simulator logged; that is part of the growth.
    qint64 logBytes = 0;
    for (const QString& line : log)
        logBytes += 2 * line.size() + 32; // UTF-16 text and its header and allocation
    form.SpeedButton1->click();
    Form1 = nullptr;

    std::sort(cycleMs.begin(), cycleMs.end());
    std::printf("\nSoak against rc-receiver-sim (%s), seed %u: edit, write, read back\n",
                pace ? "paced at 9600 bit/s" : "not paced", seed);
    std::printf("  cycles %d, failures %d, unexpected boxes %d, stray frames at the receiver %d\n",
                cycles, soak.failures, answerer.unexpected, strays);
    if (answerer.unexpected > 0)
        std::printf("  last unexpected box: %s\n", qPrintable(answerer.lastUnexpected));
    std::printf("  time %.1f s, per cycle: mean %.1f ms, median %.1f ms, max %.1f ms\n", totalS,
                totalS * 1000 / cycles, cycleMs[cycleMs.size() / 2], cycleMs.back());
    std::printf("  VmRSS: start %ld kB, after %d cycles %ld kB, end %ld kB (end - warm %+ld kB)\n",
                rssStart, warmUp, rssWarm, rssEnd, rssEnd - rssWarm);
    std::printf("  of which the simulator's log kept by the soak itself: %d lines, about %lld kB\n",
                int(log.size()), logBytes / 1024);
    return soak.failures == 0 && answerer.unexpected == 0 && strays == 0 ? 0 : 1;
}
