// The settings sheet's cost: the time to make one (the first with the faces loaded, then the
// median of the rest) and its size in bytes, in the process, on Qt GUI's minimal platform as the
// console program draws it.
//   bench_sheet [--runs N]
#include "Language.h"
#include "SettingsSheet.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
    QGuiApplication app(argc, argv);
    int runs = 21;
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 2 && args.at(1) == QLatin1String("--runs"))
        runs = std::max(2, args.at(2).toInt());

    SheetContent content;
    for (int n = 0; n < rc::OutputCount; ++n)
        content.table[static_cast<std::size_t>(n)] = {U"xxxx12AB", n % 3, n};
    content.port = QStringLiteral("ttyUSB0");
    content.portDescription = QStringLiteral("QinHeng CH340 serial converter (1a86:7523)");
    content.made = QDateTime::currentDateTime();

    std::printf("\nSettings sheet (one A4 page, both faces embedded), %d runs\n", runs);
    for (const UiLanguage language : {UiLanguage::Russian, UiLanguage::English}) {
        useLanguage(language);
        std::vector<double> ms;
        qsizetype bytes = 0;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            const SheetResult sheet = settingsSheetPdf(content);
            ms.push_back(timer.nsecsElapsed() / 1e6);
            if (!sheet.done) {
                std::fprintf(stderr, "bench_sheet: %s\n", qPrintable(sheet.why));
                return 1;
            }
            bytes = sheet.pdf.size();
        }
        const double first = ms.front();
        std::vector<double> rest(ms.begin() + 1, ms.end());
        std::sort(rest.begin(), rest.end());
        std::printf(
            "  %-8s first %7.1f ms, then median %6.1f ms (min %.1f, max %.1f), %lld bytes\n",
            language == UiLanguage::Russian ? "Russian" : "English", first, rest[rest.size() / 2],
            rest.front(), rest.back(), static_cast<long long>(bytes));
    }
    return 0;
}
