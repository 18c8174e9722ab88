/*
 * Drives one single-shot timer through three states: requested starts Waiting, a timeout turns
 * Waiting into Overdue and signals once, and stopOnReply or stop returns to Idle, stopOnReply
 * reporting the state it ended.
 */
#include "ReadWatch.h"

ReadWatch::ReadWatch(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(ReplyTime);
    connect(&m_timer, &QTimer::timeout, this, &ReadWatch::handleTimeout);
}

void ReadWatch::requested(Purpose purpose)
{
    m_purpose = purpose;
    m_state = State::Waiting;
    m_timer.start();
}

ReadWatch::Reply ReadWatch::stopOnReply()
{
    m_timer.stop();
    const State was = m_state;
    m_state = State::Idle;
    switch (was) {
    case State::Waiting:
        return Reply::OnTime;
    case State::Overdue:
        return Reply::Late;
    case State::Idle:
        break;
    }
    return Reply::Unasked;
}

void ReadWatch::written()
{
    // Only an overdue comparison is dropped by a write; an overdue read stays Overdue and still
    // reports its reply as late.
    if (m_state == State::Overdue && m_purpose == Purpose::Compare)
        m_state = State::Idle;
}

void ReadWatch::stop()
{
    m_timer.stop();
    m_state = State::Idle;
}

void ReadWatch::handleTimeout()
{
    if (m_state != State::Waiting)
        return;
    m_state = State::Overdue;
    emit timedOut(m_purpose);
}
