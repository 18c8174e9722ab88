// Watches the read request for its settings reply, whether a read or a comparison sent it: a
// reply that has not come within ReplyTime is reported once as missing. The reply may still
// come later; it is then marked late. Nothing is dropped or resent here: the receive
// accumulator keeps its own rules.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

class ReadWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds ReplyTime{1000};

    // What the request asks the reply for.
    enum class Purpose
    {
        Read,    // to be applied to the rows
        Compare, // to be compared with the rows, which stay as they are
    };

    // How a settings reply arrived, as the watch saw it.
    enum class Reply
    {
        Unasked, // no request was waiting for it
        OnTime,
        Late, // after the receiver was reported silent
    };

    explicit ReadWatch(QObject* parent = nullptr);

    // A read request has gone out; it replaces whatever request was watched before.
    void requested(Purpose purpose);
    // A request waits for its reply and its time has not run out.
    bool waiting() const { return m_state == State::Waiting; }
    // The purpose of the request watched now, or of the last one.
    Purpose purpose() const { return m_purpose; }
    // A reply that comes now belongs to a comparison: its request waits, or has timed out and
    // nothing has been sent since.
    bool comparing() const { return m_state != State::Idle && m_purpose == Purpose::Compare; }
    // A write has gone out: a comparison that has already timed out takes no late reply.
    void written();
    // A settings reply has come: ends the watch, and says whether the reply was waited for and
    // came in time.
    Reply stopOnReply();
    // The port closed: nothing is waited for any more.
    void stop();

signals:
    void timedOut(ReadWatch::Purpose purpose);

private:
    enum class State
    {
        Idle,
        Waiting,
        Overdue,
    };

    void handleTimeout();

    QTimer m_timer;
    State m_state = State::Idle;
    Purpose m_purpose = Purpose::Read;
};
