// What a screen reader learns from the window's own controls where Qt's interfaces fall short:
// a tool button tells its key (Qt's tells only a mnemonic of the button's text, and these have
// no text), a selector is named by what it is (on Linux Qt names it by its current text), and the
// main window is a window.
#pragma once

#include <QToolButton>

// A tool button of the window's panel: a picture, a hint, and a key of its own or a menu.
class ToolButton : public QToolButton
{
    Q_OBJECT

public:
    using QToolButton::QToolButton;
};

// Makes Qt give TForm1, ToolButton and ComboBox the interfaces above; once is enough, more is
// harmless.
void installAccessibleInterfaces();
