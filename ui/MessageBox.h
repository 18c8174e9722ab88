// Message boxes of the window, over QMessageBox, and the standard error box.
//
// A box without owner leaves every window usable while it is open: it is shown non-modal. A box
// with an owner is modal to its owner: that window is disabled until the box is answered, while
// the other windows, boxes without owner among them, stay usable. Either way the box is waited
// for in a local event loop, so the serial notifications are handled while it is open.
#pragma once

#include <QString>

class QWidget;

// The width a box needs to show caption whole in its title bar: the caption's advance in the
// title font with room for the title's icon and buttons. Qt guesses the title font (on Windows it
// is the system's caption font); on X11 Qt cannot read the window manager's, so the guess is held
// against the desktops' usual title faces (bold sans at 10 and 11 pt) and the widest wins.
int wholeCaptionWidth(const QString& caption);

// Buttons and icon, combined with |.
constexpr unsigned MB_OK = 0x00;
constexpr unsigned MB_YESNO = 0x04;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_DEFBUTTON2 = 0x100; // a Yes/No box with "Нет" as its default

// Answers.
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows text under caption and returns the answer. Yes/No boxes have "Да" as the default
// button, or "Нет" with MB_DEFBUTTON2; Escape or closing the box answers "Нет". An OK box closed
// any way answers IDOK.
int MessageBoxA(QWidget* owner, const QString& text, const QString& caption, unsigned flags);

// The application's standard error box: caption "Конфигуратор ДУ", the message followed by a
// full stop, error icon, "ОК", modal to owner. Details, when given, are behind a "Подробнее"
// button.
void showErrorBox(QWidget* owner, const QString& message, const QString& details = QString());
