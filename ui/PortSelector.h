// The port selector's list of ports with what each is: the drop-down shows
// "ttyUSB0 — QinHeng CH340 serial converter (1a86:7523)", as wide as its longest entry, while each
// item's text, the edit field and what is opened stay the bare name. The hint "Выбор порта" is
// followed in the tooltip and the accessible description by what the shown port is. Ports that
// come and go are followed as it happens (PortWatch), and the status line says so; nothing is
// opened by itself.
#pragma once

#include "BCPort.h"
#include "OpenDiagnosis.h"
#include "PortInfo.h"
#include "PortWatch.h"
#include "System.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class ComboBox;
class Teller;

// Where the window's ports come from; tests give each part of their own.
struct PortSystem
{
    TPortEnumerator list = listSystemPorts;
    PortDescriber describe = describeSystemPorts;
    std::function<std::unique_ptr<PortWatch>()> watch = makeSystemPortWatch;
    // Why an adapter went away this soon after it came.
    std::function<Diagnosis(const PortInfo& port, std::chrono::milliseconds lived)> vanished =
        [](const PortInfo& port, std::chrono::milliseconds lived) {
            return diagnoseVanished(QString(), port, lived);
        };
};

class PortSelector : public QObject
{
    Q_OBJECT

public:
    // The item role that holds an entry's text in the drop-down.
    static constexpr int LabelRole = Qt::UserRole + 1;

    // Also gives port the diagnosis of a port that went away as soon as it came.
    PortSelector(ComboBox* box, TBComPort* port, Teller* tell, PortSystem& system,
                 QObject* parent = nullptr);

    // Makes the named ports the items, described, keeping the text shown.
    void setPorts(const QStringList& names);
    // Lists the ports again (EnumComPorts: throws when the list cannot be read, leaving it).
    void refresh();
    // Follows the ports that come and go.
    void follow(std::unique_ptr<PortWatch> watch);
    // The open port was lost and the person told: its going is no news in the status line.
    void portLost(const QString& name) { m_lost = name; }

    // What the system said of a listed port; only its name when it is not listed.
    PortInfo info(const QString& name) const;

private:
    void handleChanged();
    void showCurrent();

    Diagnosis diagnoseOpen(LineFailure failure, const QString& name) const;

    // A port that came while the window was open: when, and once gone, how long it stayed.
    struct Arrival
    {
        PortInfo info;
        QElapsedTimer since;
        std::chrono::milliseconds lived{-1}; // -1 while it is there
    };

    ComboBox* m_box;
    TBComPort* m_port;
    Teller* m_tell;
    PortDescriber m_describe;
    std::function<Diagnosis(const PortInfo&, std::chrono::milliseconds)> m_vanished;
    QHash<QString, Arrival> m_arrivals;
    std::unique_ptr<PortWatch> m_watch;
    std::vector<PortInfo> m_ports;
    QString m_lost;
    QString m_hint;
    QString m_description;
};
