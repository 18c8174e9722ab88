// What the window's tests share: port lists to start the window with, showing it active, and
// reading a selector's items.
#pragma once

#include "QtPrint.h"

#include "BCPort.h"

#include <QComboBox>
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

// A selector's items, by their texts.
inline QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}
