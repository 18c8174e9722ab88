// Every message that a box or the serial layer can show has an entry in the Russian guide that
// says what to do. The messages are read from the translation source, so a new one without an
// entry fails here. An entry is a list item of the guide:
//   - **the message, placeholders %1 kept, line breaks as blanks** — what to do
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>

namespace {

struct Text
{
    QString context;
    QString source;
};

// The source texts of the translation file, in order.
std::vector<Text> readTranslationSource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<Text> texts;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            texts.push_back({context, xml.readElementText()});
    }
    return texts;
}

// Contexts that hold no message of a box: the box's buttons, the application's name, the port
// list's descriptions, the status line's own texts (they repeat the boxes or say what was done)
// the console program (its manual page explains it), the words for what a file is, which
// only fill in the file-safety sentence, the names of the table's steps with the field menus'
// items (undo, redo, the receiver's value), and the program's words for a system error, which
// only fill in a sentence.
const QSet<QString> OtherContexts = {"MessageBox", "StartUp",    "PortInfo", "StatusText",
                                     "Teller",     "RowMarks",   "Cli",      "FileKinds",
                                     "TableUndo",  "SystemWords"};

// Every other text is a message (the serial layer, the port's open failures, the boxes, the table
// files' reasons, the error guard), but for these texts of the window and the file dialog:
// captions, hints, column heads, the actions, the boxes' captions, the about box and its months.
const QSet<QString> NoMessages = {
    "Конфигуратор приёмника ДУ",
    "Конфигуратор ДУ",
    "Выбор порта",
    "Последовательный порт, к которому подключён приёмник",
    "Открыть/Закрыть порт",
    "Открывает выбранный порт или закрывает открытый",
    "Считать настройки из приёмника",
    "Просит приёмник прислать настройки двенадцати выходов",
    "Записать настройки в приёмник",
    "Отправляет таблицу в приёмник после подтверждения",
    "Сверить с приёмником",
    "Считывает настройки приёмника и сравнивает их с таблицей, не меняя её",
    "От автора",
    "О программе и её разработчиках",
    "Выход",
    "Закрывает порт и программу",
    "Сохранить таблицу в файл",
    "Сохраняет двенадцать строк таблицы в файл",
    "Загрузить таблицу из файла",
    "Заполняет таблицу из файла, не записывая её в приёмник",
    "Файл таблицы",
    "Меню: сохранить таблицу в файл или загрузить её из файла",
    "Код кнопки",
    "Действие",
    "Время",
    "Включение",
    "Выключение",
    "Переключение",
    "Восемь знаков, последние четыре — шестнадцатеричные цифры. Код, присланный приёмником, "
    "попадает в поле с фокусом",
    "Что кнопка пульта делает с выходом",
    "Время от 1 до 16",
    "Приём данных в конфигуратор",
    "Отправка данных в контроллер",
    "Внимание!",
    "Сохранение таблицы",
    "Загрузка таблицы",
    "Выход %1",
    "Таблицы ДУ (*.rctable)",
    "Все файлы (*)",
    "папка", // what a path given as the port is instead
    "обычный файл",
    "именованный канал",
    "сокет",
    "блочное устройство (диск)",
    "устройство другого рода (%1)",
    "Сохранить журнал обмена…",
    "Сохранить журнал обмена",
    "Сохранение журнала обмена",
    "Журналы обмена (*.txt)",
    "журнал-обмена-%1.txt",
    "Лист настроек приёмника ДУ", // the settings sheet's own words
    "Дата: %1",
    "Порт: %1",
    "не выбрано",
    "ошибочный код",
    "Ошибочный код запись не отправит: нужно 8 знаков без пробелов, последние четыре — "
    "шестнадцатеричные цифры",
    "Объект, примечания",
    "лист-настроек-%1.pdf",
    "Сохранить лист настроек (PDF)…",
    "Сохранить лист настроек",
    "Сохранение листа настроек",
    "Листы настроек (*.pdf)",
    "Январь",
    "Февраль",
    "Март",
    "Апрель",
    "Май",
    "Июнь",
    "Июль",
    "Август",
    "Сентябрь",
    "Октябрь",
    "Ноябрь",
    "Декабрь",
};

bool isAboutText(const QString& source)
{
    return source.startsWith("Программа распространяется на условиях GNU GPL");
}

// The guide's entries: message (line breaks as blanks) to what the guide says to do.
QHash<QString, QString> readGuideEntries(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // A list item and its indented continuation lines, as one line.
    QStringList items;
    for (const QString& line : lines) {
        if (line.startsWith("- "))
            items << line;
        else if (!items.isEmpty() && line.startsWith("  ") && !line.trimmed().isEmpty())
            items.last() += ' ' + line.trimmed();
        else if (!items.isEmpty() && !items.last().isEmpty())
            items << QString();
    }
    static const QRegularExpression entry("^- \\*\\*(.+?)\\*\\* — (.+)$");
    QHash<QString, QString> entries;
    for (const QString& item : items) {
        const QRegularExpressionMatch m = entry.match(item);
        if (m.hasMatch())
            entries.insert(m.captured(1), m.captured(2));
    }
    return entries;
}

QString asInGuide(QString source)
{
    return source.replace('\n', ' ');
}

TEST(Guide, EveryMessageHasAnEntryWithARemedy)
{
    const std::vector<Text> texts = readTranslationSource(RC_TS_FILE);
    ASSERT_FALSE(texts.empty()) << RC_TS_FILE;
    const QHash<QString, QString> entries = readGuideEntries(RC_GUIDE_FILE);
    ASSERT_FALSE(entries.isEmpty()) << RC_GUIDE_FILE;

    for (const Text& text : texts) {
        if (OtherContexts.contains(text.context))
            continue;
        if (NoMessages.contains(text.source) || isAboutText(text.source))
            continue;
        const QString key = asInGuide(text.source);
        const auto found = entries.constFind(key);
        if (found == entries.constEnd())
            ADD_FAILURE() << text.context.toStdString() << ": no entry \"- **" << key.toStdString()
                          << "** — what to do\" in " << RC_GUIDE_FILE
                          << " (a text that is no message goes into NoMessages of this test)";
        else {
            // A remedy is a sentence, not a word or a repetition of the message.
            EXPECT_GE(found->split(' ', Qt::SkipEmptyParts).size(), 3) << key.toStdString();
            EXPECT_NE(found->trimmed(), key) << key.toStdString();
        }
    }
}

// The reading of the guide itself, on small pieces: a wrapped entry counts as one, an entry
// without its dash and remedy counts as none.
TEST(Guide, EntriesAreReadAsTheGuideWritesThem)
{
    const QString path = QDir::tempPath() + "/guide-test-entries.md";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("# Сообщения\n\n"
               "- **Порт %1 открыт** — можно читать\n"
               "  и записывать.\n"
               "- **Ошибка записи в порт**\n"
               "- **Связь с портом потеряна** —\n"
               "\n"
               "  не продолжение\n");
    file.close();
    const QHash<QString, QString> entries = readGuideEntries(path);
    QFile::remove(path);
    EXPECT_EQ(entries.value("Порт %1 открыт"), QString("можно читать и записывать."));
    EXPECT_FALSE(entries.contains("Ошибка записи в порт"));
    EXPECT_FALSE(entries.contains("Связь с портом потеряна"));
    EXPECT_EQ(asInGuide("строка 1\nстрока 2"), QString("строка 1 строка 2"));
}

} // namespace
