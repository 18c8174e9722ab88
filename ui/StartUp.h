// Start-up of rc-configurator, everything its main does before the message loop, so that the
// tests run the same set-up:
//   rc-configurator [--port NAME] [FILE]   NAME goes into the port selector, FILE is loaded
#pragma once

#include "Language.h"
#include "Unit1.h"

#include <QString>

#include <memory>

// The interface's language (its translations installed), then the application title,
// "Конфигуратор ДУ", its version and its desktop entry. The title is set as the application's
// name, not its display name: Qt adds a display name to every window caption, and the caption
// must stay the window's own.
void setUpApplication(UiLanguage language);

// Form1, made with the port list of ports and shown; port (the name after --port, or empty)
// goes into the port selector. A table file, when given, is loaded once the window is shown,
// as the load command loads it.
std::unique_ptr<TForm1> showMainForm(const QString& port, TPortEnumerator ports = listSystemPorts,
                                     const QString& table = QString());
