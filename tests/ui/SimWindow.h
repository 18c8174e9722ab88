// The real window against a simulated receiver, for the end-to-end, status, table file, keyboard
// and screen-reader tests.
#pragma once

#include "Boxes.h"

#include "ComboBox.h"
#include "OutputRow.h"
#include "Platform.h"
#include "SimProcess.h"
#include "Unit1.h"
#include "WindowHelpers.h"

#include <QAccessible>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

constexpr int Deadline = 10000; // ms

// What a screen reader is told of object.
inline QString accessible(QObject* object, QAccessible::Text text)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(text) : QStringLiteral("<no interface>");
}

inline QList<QToolButton*> toolButtons(const TForm1& window)
{
    return {window.SpeedButton1, window.SpeedButton2, window.SpeedButton3, window.SpeedButton4,
            window.SpeedButton5, window.SpeedButton8, window.SpeedButton7};
}

class SimWindow : public ::testing::Test
{
protected:
    // Starts the simulator with args and a window whose port selector names it.
    void start(const QStringList& args = {"--no-pace"})
    {
        sim = std::make_unique<SimProcess>(args);
        ASSERT_TRUE(sim->start()) << sim->error().toStdString();
        RxBuffer.clear();
        RxChunk.clear();
        window = std::make_unique<TForm1>(noPorts());
        window->ComboBox25->setText(sim->path());
    }

    void TearDown() override
    {
        window.reset();
        sim.reset();
    }

    void showActive() { ::showActive(*window); }

    void openPort()
    {
        Boxes boxes;
        window->SpeedButton1->click();
        ASSERT_TRUE(boxes.seen().empty()) << boxes.first().text.toStdString();
        ASSERT_TRUE(window->BComPort1->Connected());
    }

    QString status() const { return window->statusText(); }

    // Waits until the status line says text; on time-out, says what it says instead and what the
    // receiver logged.
    ::testing::AssertionResult waitForStatus(const QString& text, int timeoutMs = Deadline)
    {
        if (QTest::qWaitFor([&] { return status() == text; }, timeoutMs))
            return ::testing::AssertionSuccess();
        if (sim)
            sim->readFor(1000); // what it logged after the test last looked
        return ::testing::AssertionFailure()
               << "the status line says \"" << status().toStdString()
               << "\"; the receiver logged:\n"
               << (sim ? sim->lines().join('\n').toStdString() : std::string("(none)"));
    }

    void sendReply(const SimProcess::Table& table)
    {
        sim->command("raw " + hexText(sim::settingsReply(table)));
    }

    // Every line the receiver logged about bytes it got ("< ..."), in order.
    QStringList received() const
    {
        QStringList lines;
        for (const QString& line : sim->lines())
            if (line.startsWith("<"))
                lines << line;
        return lines;
    }

    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<TForm1> window;
};
