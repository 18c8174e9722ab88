#include "OpenDiagnosis.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("OpenDiagnosis", text);
}

} // namespace

Diagnosis diagnoseMissing(const QString& name, const std::optional<QStringList>& ports)
{
    Diagnosis d;
    QString there;
    if (!ports)
        there = tr("Список портов прочитать не удалось.");
    else if (ports->isEmpty())
        there = tr("Других портов сейчас нет.");
    else
        there = tr("Есть порты: %1.").arg(ports->join(QStringLiteral(", ")));
    d.details = tr("Порта %1 нет: адаптер отключён или для него не установлен драйвер.\n%2")
                    .arg(name, there);
    d.brief = ports && !ports->isEmpty()
                  ? tr("Порта %1 нет; есть %2").arg(name, ports->join(QStringLiteral(", ")))
                  : tr("Порта %1 нет — адаптер отключён?").arg(name);
    return d;
}

Diagnosis diagnoseHeldOnWindows(const QString& name)
{
    Diagnosis d;
    d.details = tr("Порт %1 уже открыт другой программой: терминалом, программой прошивки или "
                   "другой копией этого конфигуратора.\nЗакройте её и откройте порт снова.")
                    .arg(name);
    d.brief = tr("Порт %1 занят — закройте другую программу").arg(name);
    return d;
}
