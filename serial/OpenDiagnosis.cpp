/*
 * Builds the texts for two refusals: a missing port, with the ports that are there instead, and a
 * port held on Windows. Each fills a Diagnosis whose nonempty details make found() true. All texts
 * go through translate in the "OpenDiagnosis" context.
 */
#include "OpenDiagnosis.h"

#include <QCoreApplication>

Diagnosis diagnoseMissing(const QString& name, const std::optional<QStringList>& ports)
{
    Diagnosis d;
    QString there;
    // No list at all (the list could not be read) differs from an empty one; each case gets its
    // own sentence, which becomes the second line of the details.
    if (!ports)
        there = QCoreApplication::translate("OpenDiagnosis", "Список портов прочитать не удалось.");
    else if (ports->isEmpty())
        there = QCoreApplication::translate("OpenDiagnosis", "Других портов сейчас нет.");
    else
        there = QCoreApplication::translate("OpenDiagnosis", "Есть порты: %1.")
                    .arg(ports->join(QStringLiteral(", ")));
    // A device path typed in (Linux) is a file that is not there, not an adapter.
    if (name.contains(QLatin1Char('/'))) {
        // A name with a slash is taken as a path, as portDevicePath does.
        d.details = QCoreApplication::translate("OpenDiagnosis",
                                                "Файла устройства %1 нет: проверьте путь.\n%2")
                        .arg(name, there);
        d.brief = QCoreApplication::translate("OpenDiagnosis", "Файла устройства %1 нет").arg(name);
        return d;
    }
    d.details = QCoreApplication::translate(
                    "OpenDiagnosis",
                    "Порта %1 нет: адаптер отключён или для него не установлен драйвер.\n%2")
                    .arg(name, there);
    // The brief names the other ports only when there are some: COM3 missing with {COM1, COM4}
    // names COM1, COM4; with no list or an empty one it asks whether the adapter is unplugged.
    d.brief = ports && !ports->isEmpty()
                  ? QCoreApplication::translate("OpenDiagnosis", "Порта %1 нет; есть %2")
                        .arg(name, ports->join(QStringLiteral(", ")))
                  : QCoreApplication::translate("OpenDiagnosis", "Порта %1 нет — адаптер отключён?")
                        .arg(name);
    return d;
}

Diagnosis diagnoseHeldOnWindows(const QString& name)
{
    Diagnosis d;
    // The details end with what to do, since nothing names the program holding the port.
    d.details = QCoreApplication::translate(
                    "OpenDiagnosis",
                    "Порт %1 уже открыт другой программой: терминалом, программой прошивки или "
                    "другой копией этого конфигуратора.\nЗакройте её и откройте порт снова.")
                    .arg(name);
    d.brief =
        QCoreApplication::translate("OpenDiagnosis", "Порт %1 занят — закройте другую программу")
            .arg(name);
    return d;
}
