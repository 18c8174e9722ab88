// The error guard: whatever a handler throws reaches the person as one report, and nothing
// escapes into the event loop.
#include "ErrorGuard.h"
#include "BCPort.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

TEST(ErrorGuard, EveryKindOfFailureIsReportedWithItsMessage)
{
    const std::pair<std::function<void()>, QString> cases[] = {
        {[] { throw ESerialError(QStringLiteral("Ошибка записи в порт")); },
         QStringLiteral("Ошибка записи в порт")},
        {[] { throw std::runtime_error("сбой"); }, QStringLiteral("сбой")},
        {[] { throw 42; }, QString::fromUtf8(UnknownFailureMessage)},
    };
    for (const auto& [handler, expected] : cases) {
        QStringList reports;
        EXPECT_FALSE(runGuarded(nullptr, handler, [&](const QString& m) { reports << m; }));
        EXPECT_EQ(reports, QStringList{expected});
    }
    EXPECT_TRUE(runGuarded(
        nullptr, [] {}, [](const QString&) { FAIL(); }));
}
