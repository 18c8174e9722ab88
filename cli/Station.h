// One station of the bench loop: a thread of its own, in which each unit is programmed on a port,
// link and event loop of its own, so that a unit that is slow or stuck holds up no other
// station. The loop's thread hands the station a unit and is told the result by a queued signal.
#pragma once

#include "Arguments.h"
#include "TableFile.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

class Interrupt;

// What became of one unit: empty failure when it took the table; the name of its old table's
// file in the backup folder once that is saved; the outside names the failure may hold, as it
// shows them.
struct UnitResult
{
    QString failure;
    QString backup;
    QStringList outside;
};

// What a station's thread shares with the others, read only.
struct StationShare
{
    const CliArguments& arguments;
    const Interrupt& interrupt;
    const rc::Table& table;
    bool tracePrefixed; // each trace line begins with the station's name
};

// Lives in the station's thread.
class StationWorker : public QObject
{
    Q_OBJECT

public:
    StationWorker(const QString& name, StationShare& share) : m_name(name), m_share(share) {}

    // Saves the unit's old table first when asked to, then writes and verifies the table.
    void program(const QString& serial);

signals:
    void programmed(const UnitResult& unit);

private:
    UnitResult programUnit(const QString& serial);
    QString backupPath(const QString& serial);

    QString m_name;
    StationShare& m_share;
};

class Station : public QObject
{
    Q_OBJECT

public:
    Station(const QString& name, StationShare& share, QObject* parent = nullptr);
    // Waits for the thread: stop() first where it may be busy.
    ~Station() override;
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    const QString& name() const { return m_name; }
    // Begins a unit on the station's port; programmed() tells its result.
    void program(const QString& serial);
    // Ends the station's thread once its unit, if any, is over; false when it has not ended by
    // the deadline.
    bool stop(QDeadlineTimer deadline);

signals:
    void programmed(const UnitResult& result);

private:
    QString m_name;
    QThread m_thread;
    StationWorker* m_worker; // deleted in its thread as it ends
};
