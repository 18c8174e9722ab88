// The status line's texts, one for each thing the tool did or met.
#include "StatusText.h"

#include "OutputNumber.h"
#include "ShownText.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// A message starts with a capital; after a colon it reads on in lower case, unless it starts
// with an abbreviation ("COM-порт").
QString continued(const QString& message)
{
    // Lowers only the first character, and only when a capital is followed by a lower-case letter:
    // "Access denied" becomes "access denied", while "COM3 busy" is unchanged because its second
    // letter is a capital. Texts shorter than two characters are returned as they are.
    if (message.size() >= 2 && message[0].isUpper() && message[1].isLower())
        return message[0].toLower() + message.mid(1);
    return message;
}

// Only the last component of the path is shown, passed through shownText, so the status line stays
// short.
QString fileName(const QString& path)
{
    return shownText(QFileInfo(path).fileName());
}

} // namespace

QString StatusText::portClosedAtStart()
{
    return tr("Порт закрыт: выберите порт и откройте его");
}

QString StatusText::portOpened(const QString& name)
{
    return tr("Порт %1 открыт").arg(name);
}

QString StatusText::portClosed(const QString& name)
{
    return tr("Порт %1 закрыт").arg(name);
}

QString StatusText::portNotOpen()
{
    return tr("Порт не открыт: в приёмник ничего не отправлено");
}

QString StatusText::portListKept(const QString& why)
{
    return tr("Список портов не обновлён: %1").arg(continued(why));
}

QString StatusText::portPlugged(const QString& name, const QString& brief)
{
    // An empty brief drops the dash and the description, leaving only the port name.
    return brief.isEmpty() ? tr("Подключён %1").arg(name)
                           : tr("Подключён %1 — %2").arg(name, brief);
}

QString StatusText::portUnplugged(const QString& name)
{
    return tr("Отключён %1").arg(name);
}

QString StatusText::readRequested()
{
    return tr("Запрос настроек отправлен, ждём ответа приёмника");
}

QString StatusText::readRequestedComparisonDropped()
{
    return tr("Сверка прервана: запрос настроек отправлен, ждём ответа");
}

QString StatusText::noAnswer(ReadWatch::Purpose purpose)
{
    // Only Compare gets the comparison text; every other purpose reads as a settings request.
    return purpose == ReadWatch::Purpose::Compare ? tr("Приёмник не ответил на запрос сверки")
                                                  : tr("Приёмник не ответил на запрос настроек");
}

QString StatusText::settingsRead(ReadWatch::Reply reply)
{
    // Only Late adds the delay marker; every other reply gets the plain text.
    return reply == ReadWatch::Reply::Late ? tr("Настройки считаны из приёмника (с опозданием)")
                                           : tr("Настройки считаны из приёмника");
}

QString StatusText::settingsReadOverUnkept(ReadWatch::Reply reply)
{
    return reply == ReadWatch::Reply::Late
               ? tr("Считано с опозданием; прежние строки не сохранены — Ctrl+Z вернёт их")
               : tr("Настройки считаны; прежние строки не сохранены — Ctrl+Z вернёт их");
}

QString StatusText::comparisonRequested()
{
    return tr("Запрос сверки отправлен, ждём ответа приёмника");
}

QString StatusText::comparisonRefused()
{
    return tr("Сверка не начата: приёмник ещё не ответил на прошлый запрос");
}

// The numbers keep the order given. {3} gives the singular form with outputNumber(3); {2, 5} gives
// the plural with the two numbers joined by ", ". An empty vector gives the text saying that the
// receiver matches the window.
QString StatusText::compared(const std::vector<int>& differing, ReadWatch::Reply reply)
{
    QString verdict;
    if (differing.empty()) {
        verdict = tr("Приёмник хранит то же, что в окне");
    } else {
        QStringList numbers;
        for (const int output : differing)
            numbers << outputNumber(output);
        verdict = differing.size() == 1 ? tr("Отличается выход %1").arg(numbers.front())
                                        : tr("Отличаются выходы %1").arg(numbers.join(", "));
    }
    // A late reply wraps whichever verdict was chosen, keeping the verdict first.
    return reply == ReadWatch::Reply::Late ? tr("%1 (с опозданием)").arg(verdict) : verdict;
}

QString StatusText::actionNotSelected(int output)
{
    return tr("Выход %1: действие не выбрано, будет записано как FF").arg(outputNumber(output));
}

QString StatusText::timeNotSelected(int output)
{
    return tr("Выход %1: время не выбрано, будет записано как 00").arg(outputNumber(output));
}

QString StatusText::writeRefused(int output)
{
    return tr("Ошибочный код кнопки в выходе %1: ничего не записано").arg(outputNumber(output));
}

QString StatusText::writeCancelled()
{
    return tr("Запись отменена: ничего не отправлено");
}

QString StatusText::frameWritten(int bytes)
{
    return tr("Настройки отправлены в приёмник (%1 байт)").arg(bytes);
}

QString StatusText::codeLearned(const QString& code, int output)
{
    // Any output above zero names the field; zero or less gives the text saying that no code field
    // was chosen.
    return output > 0 ? tr("Код %1 принят в выход %2").arg(code, outputNumber(output))
                      : tr("Код %1 принят, но поле кода не выбрано").arg(code);
}

QString StatusText::tableSaved(const QString& path, const QString& ownership)
{
    // A non-empty ownership is appended after "but", so it should read as a lower-case clause.
    return ownership.isEmpty()
               ? tr("Таблица сохранена в файл %1").arg(fileName(path))
               : tr("Таблица сохранена в файл %1, но %2").arg(fileName(path), ownership);
}

QString StatusText::tableNotSaved(const QString& why)
{
    return tr("Таблица не сохранена: %1").arg(continued(why));
}

QString StatusText::traceSaved(const QString& path, int lines)
{
    return tr("Журнал обмена сохранён в файл %1 (строк: %2)").arg(fileName(path)).arg(lines);
}

QString StatusText::traceNotSaved(const QString& why)
{
    return tr("Журнал обмена не сохранён: %1").arg(continued(why));
}

QString StatusText::sheetSaved(const QString& path, const QString& ownership)
{
    return ownership.isEmpty()
               ? tr("Лист настроек сохранён в файл %1").arg(fileName(path))
               : tr("Лист настроек сохранён в файл %1, но %2").arg(fileName(path), ownership);
}

QString StatusText::sheetNotSaved(const QString& why)
{
    return tr("Лист настроек не сохранён: %1").arg(continued(why));
}

QString StatusText::tableLoaded(const QString& path)
{
    return tr("Таблица загружена из %1 (в приёмник не записана)").arg(fileName(path));
}

QString StatusText::tableRefused(const QString& path, int line)
{
    // The two-argument arg fills both places in one pass, so the line number is first turned into
    // a string.
    return tr("Файл %1 не загружен: ошибка в строке %2").arg(fileName(path), QString::number(line));
}

QString StatusText::tableNotLoaded(const QString& why)
{
    return tr("Таблица не загружена: %1").arg(continued(why));
}

QString StatusText::failure(const QString& message)
{
    // The message goes through continued so it reads on in lower case after the colon.
    return tr("Сбой: %1").arg(continued(message));
}

QString StatusText::undone(const QString& step)
{
    // The step is inserted as given, without continued, so it must already read correctly after
    // the colon.
    return tr("Отменено: %1").arg(step);
}

QString StatusText::redone(const QString& step)
{
    return tr("Повторено: %1").arg(step);
}
