// The interface's language: English for a person whose interface language is English, Russian
// (the texts as written) for everyone else. Qt's own texts (a field's context menu, the file
// dialog) follow it. The translations are built into the program.
#pragma once

#include <QStringList>

enum class UiLanguage
{
    Russian,
    English,
};

// The language for the person's interface languages in order of preference, as
// QLocale::uiLanguages() gives them ("en-GB", "ru-RU", "C"): English when the first is English.
UiLanguage uiLanguageFor(const QStringList& uiLanguages);

// Replaces the application's translations with those of language. Controls made before keep
// their texts.
void useLanguage(UiLanguage language);
