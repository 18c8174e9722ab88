// Cost of reception in the window: the real window (offscreen, in this process) with its port on
// a test line, a settings reply arriving in pieces of 1, 7 and 49 bytes, each piece handed to
// BComPort1RxChar as the port's notification does; two different replies in turn, so that every
// reply changes the rows and becomes an undo step. Processor time per reply (user and system),
// so other programs on a busy machine count less.
//
//   bench_window_reception [--samples N]
#include "ComboBox.h"
#include "Frames.h"
#include "TestLine.h"
#include "Unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <time.h>

namespace {

double cpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

rc::Bytes settingsReply(int shift)
{
    rc::Bytes reply(rc::FrameLength, '\0');
    reply[0] = static_cast<char>(rc::FrameLength);
    for (int n = 1; n <= rc::OutputCount; ++n) {
        reply[rc::codeHighOffset(n)] = static_cast<char>(0x10 + n + shift);
        reply[rc::codeLowOffset(n)] = static_cast<char>(0xA0 + n);
        reply[rc::actionOffset(n)] = static_cast<char>((n + shift) % 3);
        reply[rc::timeOffset(n)] = static_cast<char>(n + shift);
    }
    return reply;
}

// Microseconds for one reply in pieces of pieceSize bytes, averaged over `replies` replies.
double replyMicroseconds(TForm1& form, TestLineState& line, std::size_t pieceSize, int replies)
{
    std::vector<rc::Bytes> pieces[2];
    for (int k = 0; k < 2; ++k) {
        const rc::Bytes reply = settingsReply(k);
        for (std::size_t at = 0; at < reply.size(); at += pieceSize)
            pieces[k].push_back(reply.substr(at, pieceSize));
    }
    const double start = cpuMilliseconds();
    for (int r = 0; r < replies; ++r) {
        RxBuffer.clear(); // as the read command does before its request
        for (const auto& piece : pieces[r % 2])
            line.arrive(piece);
    }
    const double us = (cpuMilliseconds() - start) * 1e3;
    if (form.Edit12->text().isEmpty() || !line.incoming.empty()) {
        std::fprintf(stderr, "replies in %zu-byte pieces did not reach the rows\n", pieceSize);
        std::exit(1);
    }
    return us / replies;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int samples = 9;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--samples" && i + 1 < argc) {
            samples = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: bench_window_reception [--samples N]\n");
            return 2;
        }
    }
    QApplication app(argc, argv);
    TForm1 form(TPortEnumerator([] { return std::optional<QStringList>(QStringList()); }));
    Form1 = &form;
    TestLine::Made line = TestLine::make();
    form.BComPort1->setLine(std::move(line.line));
    form.ComboBox25->setText(QStringLiteral("ttyBENCH"));
    form.SpeedButton1->click();
    if (!form.BComPort1->Connected()) {
        std::fprintf(stderr, "the port did not open\n");
        return 1;
    }

    std::printf("\nReception in the window: settings reply in pieces (BComPort1RxChar), processor "
                "time, %d samples\n",
                samples);
    std::printf("  %-22s %9s %9s %9s   (us per reply)\n", "pieces", "median", "min", "max");
    for (const std::size_t size : {std::size_t(1), std::size_t(7), std::size_t(49)}) {
        replyMicroseconds(form, *line.state, size, 50); // warm-up
        std::vector<double> v;
        for (int s = 0; s < samples; ++s)
            v.push_back(replyMicroseconds(form, *line.state, size, 200));
        std::printf(
            "  %-22s %9.1f %9.1f %9.1f\n",
            (std::to_string(49 / size) + " x " + std::to_string(size) + " bytes").c_str(),
            median(v), *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    }
    form.SpeedButton1->click();
    Form1 = nullptr;
    return 0;
}
