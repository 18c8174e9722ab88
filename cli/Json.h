// --json: standard output as JSON, one object a line, each with "format" (1) and "type" (port,
// table, difference, unit, summary). The manual page describes every field; within a format
// number fields may be added, never renamed or removed. Absent values are null, lists are always
// lists.
#pragma once

#include "Compare.h"
#include "OutputRow.h"
#include "PortInfo.h"

#include <QJsonObject>
#include <QString>

inline constexpr int JsonFormat = 1;

// Writes object, with "format" and "type" added, as one line of standard output.
void writeJson(const char* type, QJsonObject object);

// A text, or null when it is empty.
QJsonValue textOrNull(const QString& text);

QJsonObject portJson(const PortInfo& info);
// A row as the window shows it: code, action (index and name, null for none), time (1 to 16, null
// for none).
QJsonObject rowJson(const rc::OutputRow& row);
// What the receiver holds for an output, in the same fields; an action or time byte outside its
// list is given by its value, with no name.
QJsonObject storedJson(const rc::StoredOutput& stored);
