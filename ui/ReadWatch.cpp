#include "ReadWatch.h"

ReadWatch::ReadWatch(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(ReplyTime);
    connect(&m_timer, &QTimer::timeout, this, &ReadWatch::handleTimeout);
}

void ReadWatch::requested()
{
    m_state = State::Waiting;
    m_timer.start();
}

StatusReporter::Reply ReadWatch::replied()
{
    m_timer.stop();
    const State was = m_state;
    m_state = State::Idle;
    switch (was) {
    case State::Waiting:
        return StatusReporter::Reply::OnTime;
    case State::Overdue:
        return StatusReporter::Reply::Late;
    case State::Idle:
        break;
    }
    return StatusReporter::Reply::Unasked;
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
    emit timedOut();
}
