/*
 * Builds the messages shown to the person from translated templates, with each path given in
 * native separators and passed through shownText. The action words are listed with
 * QT_TRANSLATE_NOOP so the translation tools collect them, and a compile-time check keeps them
 * equal to rc::ActionNames. actionWord can therefore look up a translation by the protocol's own
 * word.
 */
#include "Messages.h"

#include "OutputNumber.h"
#include "OutputRow.h"
#include "ShownText.h"

#include <QCoreApplication>
#include <QDir>

#include <string_view>

namespace {

// The protocol's action words, listed here for the translation tools.
constexpr const char* ActionWords[rc::ActionItemCount] = {
    QT_TRANSLATE_NOOP("Messages", "Включение"), QT_TRANSLATE_NOOP("Messages", "Выключение"),
    QT_TRANSLATE_NOOP("Messages", "Переключение")};

// Compares each entry up to rc::ActionItemCount at compile time, so a change to either list that
// breaks the match fails the build.
constexpr bool sameWords()
{
    for (int i = 0; i < rc::ActionItemCount; ++i) {
        if (std::string_view(ActionWords[i]) != std::string_view(rc::ActionNames[i]))
            return false;
    }
    return true;
}
static_assert(sameWords(), "the protocol's action words");

} // namespace

QString failureSentence(const QString& message)
{
    return message + QLatin1Char('.');
}

QString tableLineRefused(int line, int output, const QString& why)
{
    if (output > 0)
        return QCoreApplication::translate("Messages", "Строка %1 (выход %2): %3")
            .arg(QString::number(line), outputNumber(output), why);
    return QCoreApplication::translate("Messages", "Строка %1: %2").arg(QString::number(line), why);
}

QString tableNotLoaded(const QString& path, const QString& why)
{
    return QCoreApplication::translate("Messages", "Таблица не загружена из файла %1:\n%2")
        .arg(shownText(QDir::toNativeSeparators(path)), why);
}

QString tableNotSaved(const QString& path, const QString& why)
{
    return QCoreApplication::translate("Messages", "Таблица не сохранена в файл %1:\n%2")
        .arg(shownText(QDir::toNativeSeparators(path)), why);
}

QString sheetNotSaved(const QString& path, const QString& why)
{
    return QCoreApplication::translate("Messages", "Лист настроек не сохранён в файл %1:\n%2")
        .arg(shownText(QDir::toNativeSeparators(path)), why);
}

QString actionWord(int index)
{
    // The index must lie from 0 to rc::ActionItemCount - 1, since it is not checked. Without a
    // translator loaded, the Russian source word comes back.
    return QCoreApplication::translate("Messages", ActionWords[index]);
}
