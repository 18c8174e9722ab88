#include "Language.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace {

// The translators live as children of the application, known by this name.
constexpr const char* TranslatorName = "rcTranslator";

void install(const QString& file)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    translator->setObjectName(QLatin1String(TranslatorName));
    if (translator->load(file))
        QCoreApplication::installTranslator(translator);
    else
        delete translator; // a missing file leaves the texts as written
}

} // namespace

UiLanguage uiLanguageFor(const QStringList& uiLanguages)
{
    if (uiLanguages.isEmpty())
        return UiLanguage::Russian;
    return QLocale(uiLanguages.constFirst()).language() == QLocale::English ? UiLanguage::English
                                                                            : UiLanguage::Russian;
}

void useLanguage(UiLanguage language)
{
    const auto old = QCoreApplication::instance()->findChildren<QTranslator*>(
        QLatin1String(TranslatorName), Qt::FindDirectChildrenOnly);
    for (QTranslator* translator : old)
        delete translator; // deleting one removes it from the application
    if (language == UiLanguage::English)
        install(QStringLiteral(":/i18n/rc-configurator_en.qm"));
    else
        install(QStringLiteral(":/i18n/qtbase_ru.qm"));
}
