// Time on the line: the real window (offscreen, in this process) against rc-receiver-sim with
// its pacing on.
//
//   bench_line [--runs N] [--trace]
//
// Read: from clicking SpeedButton2 to the notification handler having filled the twelfth row.
// Compare: from clicking SpeedButton8 (F6) to the status line's verdict, right after each read, so
// that both meet the line in the same state; its median is also given as a multiple of the read's.
// Write: from clicking "Да" in the confirmation box to the simulator's "< write" log line
// arriving here (its own logging and the pipe are included, nothing is subtracted); the moment
// SpeedButton3Click returns, with all 49 bytes handed to the port, is printed beside it, and
// where that time goes: to the box's finished signal, to the end of the box's loop, the box's
// destruction, to the first byte handed to the line, and the 49 bytes themselves.
// Limits at 9600 bit/s, 10 bits a byte: read 1 + 49 bytes 52.1 ms, write 49 bytes 51.0 ms.
//
// --trace: for the slowest write, every event Qt delivered from "Да" to the handler's return
// that took 1 ms or more (when it began, how long, what and to whom), and on Windows the
// system's messages as they were dispatched.
#include "ComboBox.h"
#include "Frames.h"
#include "SerialLine.h"
#include "SimProcess.h"
#include "System.h"
#include "Unit1.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr double ByteMs = 10.0 * 1000.0 / 9600.0;
constexpr double ReadLimitMs = 50 * ByteMs;  // request and reply
constexpr double WriteLimitMs = 49 * ByteMs; // write frame
constexpr int DeadlineMs = 5000;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void printRow(const char* name, const std::vector<double>& v, double limit)
{
    const double m = median(v);
    // The width counts bytes: widen it by what the UTF-8 letters take beyond one column each.
    const int width = 34 + int(std::strlen(name)) - int(QString::fromUtf8(name).size());
    std::printf("  %-*s %8.2f %8.2f %8.2f %8.1f %9.3f\n", width, name, m,
                *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()), limit,
                m / limit);
}

[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "bench_line: %s\n", qPrintable(why));
    std::exit(1);
}

// The system's line with the moments each write began and ended.
class TimedLine : public SerialLine
{
public:
    std::vector<std::pair<Clock::time_point, Clock::time_point>> writes;

    LineFailure open(const QString& name, const LineSettings& settings, Events events) override
    {
        return m_line->open(name, settings, std::move(events));
    }
    LineFailure close() override { return m_line->close(); }
    LineFailure write(const char* data, std::size_t size,
                      std::chrono::milliseconds timeout) override
    {
        const auto start = Clock::now();
        const LineFailure failure = m_line->write(data, size, timeout);
        writes.emplace_back(start, Clock::now());
        return failure;
    }
    LineFailure waiting(std::size_t& count) override { return m_line->waiting(count); }
    LineFailure read(char* data, std::size_t size, std::size_t& got) override
    {
        return m_line->read(data, size, got);
    }

private:
    std::unique_ptr<SerialLine> m_line = makeSystemLine();
};

// What the application delivered while tracing: each event with its time and nesting, and on
// Windows each system message as it was dispatched.
struct TraceEntry
{
    Clock::time_point start;
    double ms;
    int depth;
    std::string what;
};

class TracingApplication : public QApplication, public QAbstractNativeEventFilter
{
public:
    TracingApplication(int& argc, char** argv) : QApplication(argc, argv)
    {
        installNativeEventFilter(this);
    }
    bool tracing = false;
    std::vector<TraceEntry> entries;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!tracing)
            return QApplication::notify(receiver, event);
        const auto start = Clock::now();
        ++m_depth;
        const QEvent::Type type = event->type(); // the event may be gone after delivery
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const double ms = msBetween(start, Clock::now());
        if (ms >= 1.0) {
            entries.push_back({start, ms, m_depth,
                               std::string("event ") + std::to_string(int(type)) + " to " +
                                   receiver->metaObject()->className() + " \"" +
                                   receiver->objectName().toStdString() + "\""});
        }
        return handled;
    }

    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override
    {
#ifdef Q_OS_WIN
        if (tracing) {
            const MSG* msg = static_cast<const MSG*>(message);
            char name[64] = "";
            ::GetClassNameA(msg->hwnd, name, sizeof(name));
            char text[128];
            std::snprintf(text, sizeof(text), "message 0x%04x to %s", unsigned(msg->message), name);
            entries.push_back({Clock::now(), 0.0, m_depth, text});
        }
#else
        static_cast<void>(message);
#endif
        return false;
    }

private:
    int m_depth = 0;
};

// Clicks "Да" in the confirmation box as soon as it is shown; remembers when, and when the box
// sent finished and when it was destroyed.
class YesClicker : public QObject
{
public:
    std::optional<Clock::time_point> clickedAt;
    std::optional<Clock::time_point> finishedAt;
    std::optional<Clock::time_point> endingAt; // the box's destruction began (its buttons go first)
    std::optional<Clock::time_point> goneAt;

    YesClicker()
    {
        connect(&m_timer, &QTimer::timeout, this, &YesClicker::look);
        m_timer.setInterval(1);
    }
    void arm()
    {
        clickedAt.reset();
        finishedAt.reset();
        endingAt.reset();
        goneAt.reset();
        m_timer.start();
    }

private:
    void look()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == QStringLiteral("Да")) {
                    m_timer.stop();
                    connect(box, &QMessageBox::finished, this,
                            [this] { finishedAt = Clock::now(); });
                    connect(button, &QObject::destroyed, this, [this] {
                        if (!endingAt)
                            endingAt = Clock::now();
                    });
                    connect(box, &QObject::destroyed, this, [this] { goneAt = Clock::now(); });
                    if (auto* app = dynamic_cast<TracingApplication*>(qApp); app && trace) {
                        app->entries.clear();
                        app->tracing = true;
                    }
                    clickedAt = Clock::now();
                    button->click();
                    return;
                }
            }
        }
    }
    QTimer m_timer;

public:
    bool trace = false;
};

} // namespace

int main(int argc, char** argv)
{
#ifndef Q_OS_WIN // the static Qt for Windows has its own platform only
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    int runs = 9;
    bool trace = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (QByteArray(argv[i]) == "--trace")
            trace = true;
    }
    TracingApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Конфигуратор ДУ"));

    SimProcess sim; // paced at the line rate
    if (!sim.start())
        fail(sim.error());
    const auto table = sim.dump();
    if (!table)
        fail(QStringLiteral("the simulator gave no dump"));

    TForm1 form;
    Form1 = &form;
    auto timedLine = std::make_unique<TimedLine>();
    TimedLine* line = timedLine.get();
    form.BComPort1->setLine(std::move(timedLine));
    form.ComboBox25->setText(sim.path());
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        fail(QStringLiteral("the window was not shown"));
    form.SpeedButton1->click();
    if (!form.BComPort1->Connected())
        fail(QStringLiteral("the port did not open: ") + sim.path());

    // The handler, then a look at row 12: it is written last when a reply is applied.
    QLineEdit* codes[12] = {form.Edit1, form.Edit2,  form.Edit3,  form.Edit4,
                            form.Edit5, form.Edit6,  form.Edit7,  form.Edit8,
                            form.Edit9, form.Edit10, form.Edit11, form.Edit12};
    std::optional<Clock::time_point> filledAt, verdictAt;
    const QString same = QStringLiteral("Приёмник хранит то же, что в окне");
    QEventLoop* waiting = nullptr;
    form.BComPort1->OnRxChar = [&](TBComPort* sender, int count) {
        form.BComPort1RxChar(sender, count);
        if (!verdictAt && form.statusText() == same) {
            verdictAt = Clock::now();
            if (waiting)
                waiting->quit();
        }
        if (!filledAt &&
            form.rows().timeIndex(12) ==
                rc::selectorIndex((*table)[11][3] - 1, rc::TimeItemCount) &&
            codes[11]->text() != QStringLiteral("FFFFFFFF")) {
            filledAt = Clock::now();
            if (waiting)
                waiting->quit();
        }
    };
    const auto waitUntil = [&](const std::function<bool()>& done) {
        QEventLoop loop;
        waiting = &loop;
        QTimer::singleShot(DeadlineMs, &loop, &QEventLoop::quit);
        if (!done())
            loop.exec();
        waiting = nullptr;
        return done();
    };

    std::vector<double> readMs, compareMs, writeMs, writeReturnMs;
    for (int run = -1; run < runs; ++run) { // the first run warms up
        for (QLineEdit* code : codes)
            code->setText(QStringLiteral("FFFFFFFF"));
        form.rows().setTimeIndex(12, -1);
        filledAt.reset();
        const auto start = Clock::now();
        form.SpeedButton2->click();
        if (!waitUntil([&] { return filledAt.has_value(); }))
            fail(QStringLiteral("no settings reply filled the rows"));
        if (run >= 0)
            readMs.push_back(msBetween(start, *filledAt));
        if (!sim.waitForLine(QStringLiteral("> reply"), DeadlineMs))
            fail(sim.error());

        verdictAt.reset();
        const auto pressed = Clock::now();
        form.SpeedButton8->click(); // what F6 presses
        if (!waitUntil([&] { return verdictAt.has_value(); }))
            fail(QStringLiteral("no comparison verdict: ") + form.statusText());
        if (run >= 0)
            compareMs.push_back(msBetween(pressed, *verdictAt));
        if (!sim.waitForLine(QStringLiteral("> reply"), DeadlineMs))
            fail(sim.error());
    }
    for (int n = 1; n <= 12; ++n) {
        const auto& out = (*table)[n - 1];
        if (form.rows().actionIndex(n) != rc::selectorIndex(out[2], rc::ActionItemCount) ||
            form.rows().timeIndex(n) != rc::selectorIndex(out[3] - 1, rc::TimeItemCount))
            fail(QStringLiteral("row %1 does not show the receiver's settings").arg(n));
    }

    YesClicker yes;
    yes.trace = trace;
    std::vector<double> finishedMs, endingMs, goneMs, firstByteMs, bytesMs;
    std::vector<TraceEntry> slowest;
    double slowestMs = -1;
    for (int run = -1; run < runs; ++run) {
        yes.arm();
        line->writes.clear();
        form.SpeedButton3->click(); // returns once the 49 bytes are handed to the port
        const auto returned = Clock::now();
        app.tracing = false;
        if (!yes.clickedAt || !yes.finishedAt || !yes.endingAt || !yes.goneAt)
            fail(QStringLiteral("no confirmation box was answered"));
        if (line->writes.size() != rc::FrameLength)
            fail(QStringLiteral("the frame went out in %1 writes").arg(line->writes.size()));
        if (!sim.waitForLine(QStringLiteral("< write"), DeadlineMs))
            fail(sim.error());
        const auto logged = Clock::now();
        if (run == -1) {
            const QString frame = hexText(rc::buildWriteFrame(form.rows()));
            if (sim.lastLine() != QStringLiteral("< write ") + frame)
                fail(QStringLiteral("the simulator got another frame: ") + sim.lastLine());
        } else {
            writeMs.push_back(msBetween(*yes.clickedAt, logged));
            writeReturnMs.push_back(msBetween(*yes.clickedAt, returned));
            finishedMs.push_back(msBetween(*yes.clickedAt, *yes.finishedAt));
            endingMs.push_back(msBetween(*yes.finishedAt, *yes.endingAt));
            goneMs.push_back(msBetween(*yes.endingAt, *yes.goneAt));
            firstByteMs.push_back(msBetween(*yes.goneAt, line->writes.front().first));
            bytesMs.push_back(msBetween(line->writes.front().first, line->writes.back().second));
            if (writeReturnMs.back() > slowestMs) {
                slowestMs = writeReturnMs.back();
                slowest.clear();
                slowest.push_back({*yes.clickedAt, 0.0, 0, "\"Да\" clicked"});
                slowest.push_back({*yes.finishedAt, 0.0, 0, "the box sent finished"});
                slowest.push_back({*yes.endingAt, 0.0, 0, "the box's loop over, its end begun"});
                slowest.push_back({*yes.goneAt, 0.0, 0, "the box destroyed"});
                slowest.push_back({line->writes.front().first, 0.0, 0, "first byte to the line"});
                slowest.push_back({line->writes.back().second, 0.0, 0, "last byte taken"});
                slowest.insert(slowest.end(), app.entries.begin(), app.entries.end());
            }
        }
    }
    form.SpeedButton1->click();

    std::printf("\nTime on the line against rc-receiver-sim, paced, %d runs each\n", runs);
    std::printf("  %-34s %8s %8s %8s %8s %9s   (ms)\n", "", "median", "min", "max", "limit",
                "x limit");
    printRow("read: click to row 12 filled", readMs, ReadLimitMs);
    printRow("compare: click to verdict", compareMs, ReadLimitMs);
    std::printf("  compare / read, medians: %.3f (aim <= 1.05)\n",
                median(compareMs) / median(readMs));
    printRow("write: \"Да\" to sim's \"< write\" seen", writeMs, WriteLimitMs);
    printRow("write: \"Да\" to handler returned", writeReturnMs, WriteLimitMs);
    const std::pair<const char*, const std::vector<double>*> phases[] = {
        {"\"Да\" to the box's finished signal", &finishedMs},
        {"finished to the box's loop over", &endingMs},
        {"the box's destruction", &goneMs},
        {"the box gone to the first byte", &firstByteMs},
        {"the 49 bytes", &bytesMs},
    };
    std::printf("  of which (median, max in ms):\n");
    for (const auto& [name, values] : phases) {
        const int width = 34 + int(std::strlen(name)) - int(QString::fromUtf8(name).size());
        std::printf("    %-*s %8.2f %8.2f\n", width, name, median(*values),
                    *std::max_element(values->begin(), values->end()));
    }
    if (trace) {
        std::stable_sort(
            slowest.begin(), slowest.end(),
            [](const TraceEntry& a, const TraceEntry& b) { return a.start < b.start; });
        std::printf("\nThe slowest write (%.2f ms), from \"Да\" (ms after it, took, nesting):\n",
                    slowestMs);
        const Clock::time_point yesAt = slowest.front().start;
        for (const TraceEntry& e : slowest) {
            std::printf("  %8.2f %7.2f %*s%s\n", msBetween(yesAt, e.start), e.ms, 2 * e.depth, "",
                        e.what.c_str());
        }
    }
    Form1 = nullptr;
    return 0;
}
