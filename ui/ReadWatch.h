// Watches a read request for its settings reply: a reply that has not come within ReplyTime is
// reported once as missing. The reply may still come later; it is then marked late. Nothing is
// dropped or resent here: the receive accumulator keeps its own rules.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

class ReadWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds ReplyTime{1000};

    // How a settings reply arrived, as the watch saw it.
    enum class Reply
    {
        Unasked, // no read was waiting for it
        OnTime,
        Late, // after the receiver was reported silent
    };

    explicit ReadWatch(QObject* parent = nullptr);

    // A read request has gone out.
    void requested();
    // A settings reply has been applied: ends the watch, and says whether the reply was waited
    // for and came in time.
    Reply stopOnReply();
    // The port closed: nothing is waited for any more.
    void stop();

signals:
    void timedOut();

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
};
