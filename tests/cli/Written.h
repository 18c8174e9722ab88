// What the console program wrote on its two streams, checked as a person reads them: every
// failure is one line on standard error, naming the program.
#pragma once

#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

inline void expectOneErrorLine(const QString& err, const QString& text)
{
    EXPECT_TRUE(err.startsWith(QStringLiteral("rc-configurator-cli: "))) << err.toStdString();
    EXPECT_TRUE(err.contains(text)) << err.toStdString();
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
    EXPECT_TRUE(err.endsWith(QLatin1Char('\n')));
}

// outPattern: a pattern of standard output, or empty for none; errText: what the one line on
// standard error holds, or empty for none.
inline void expectWritten(const QString& out, const QString& err, const QString& outPattern,
                          const QString& errText)
{
    if (outPattern.isEmpty())
        EXPECT_EQ(out.toStdString(), "");
    else
        EXPECT_TRUE(QRegularExpression(outPattern).match(out).hasMatch()) << out.toStdString();
    if (errText.isEmpty())
        EXPECT_EQ(err.toStdString(), "");
    else
        expectOneErrorLine(err, errText);
}
