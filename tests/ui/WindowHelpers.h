// What the window's tests share: port lists to start the window with, showing it active, typing,
// and reading a selector's items.
#pragma once

#include "QtPrint.h"

#include "BCPort.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// The system's port list as names, listed as they stand.
inline TPortEnumerator portsOf(QStringList names)
{
    return [names] { return std::optional<QStringList>(names); };
}

inline TPortEnumerator noPorts()
{
    return portsOf({});
}

// A port list that cannot be read.
inline TPortEnumerator failingPorts()
{
    return [] { return std::optional<QStringList>(); };
}

// Shows window and waits until it is the active window, as a person's click would make it.
inline void showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10000));
}

// Types text as a person would, one key per character (Cyrillic included).
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// A selector's items, by their texts.
inline QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}
