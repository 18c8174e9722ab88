// The error guard: whatever a handler throws comes back as one failure with its message, and
// nothing escapes into the event loop.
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
        SCOPED_TRACE(expected.toStdString());
        const std::optional<Failure> failure = runGuarded(handler);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->message, expected);
    }
    EXPECT_FALSE(runGuarded([] {}).has_value());
}
