// A serial line for tests: it keeps what is written, hands over what the test makes arrive, and
// fails any step on request. The test keeps the shared state after giving the line to a port.
//
//   auto line = TestLine::make();            // line.state is the test's handle
//   port.setLine(std::move(line.line));
//   line.state->fail.close = LineFailure::Purge;
#pragma once

#include "SerialLine.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

struct TestLineState
{
    // The failure each step answers with; None lets it work.
    struct
    {
        LineFailure open = LineFailure::None;
        LineFailure close = LineFailure::None;
        LineFailure write = LineFailure::None;
        LineFailure waiting = LineFailure::None;
        LineFailure read = LineFailure::None;
    } fail;

    bool open = false;
    QString name;
    std::string written;
    std::string incoming;
    SerialLine::Events events;

    // Bytes from the far end, told as a notification would be.
    void arrive(const std::string& bytes)
    {
        incoming += bytes;
        if (open && events.bytesArrived)
            events.bytesArrived();
    }
    // The device goes away.
    void lose()
    {
        if (open && events.lost)
            events.lost();
    }
    // A step of the watch fails.
    void failWatch(LineFailure failure)
    {
        if (open && events.failed)
            events.failed(failure);
    }
};

class TestLine : public SerialLine
{
public:
    struct Made
    {
        std::unique_ptr<SerialLine> line;
        std::shared_ptr<TestLineState> state;
    };

    static Made make()
    {
        auto state = std::make_shared<TestLineState>();
        return {std::make_unique<TestLine>(state), state};
    }

    explicit TestLine(std::shared_ptr<TestLineState> state) : m_state(std::move(state)) {}

    LineFailure open(const QString& name, const LineSettings&, Events events) override
    {
        if (m_state->fail.open != LineFailure::None)
            return m_state->fail.open;
        m_state->open = true;
        m_state->name = name;
        m_state->events = std::move(events);
        return LineFailure::None;
    }

    // Released whichever step fails, as every line must.
    LineFailure close() override
    {
        if (!m_state->open)
            return LineFailure::None;
        m_state->open = false;
        m_state->events = {};
        return m_state->fail.close;
    }

    LineFailure write(const char* data, std::size_t size, std::chrono::milliseconds) override
    {
        if (m_state->fail.write != LineFailure::None)
            return m_state->fail.write;
        m_state->written.append(data, size);
        return LineFailure::None;
    }

    LineFailure waiting(std::size_t& count) override
    {
        count = m_state->incoming.size();
        return m_state->fail.waiting;
    }

    LineFailure read(char* data, std::size_t size, std::size_t& got) override
    {
        if (m_state->fail.read != LineFailure::None)
            return m_state->fail.read;
        got = std::min(size, m_state->incoming.size());
        std::memcpy(data, m_state->incoming.data(), got);
        m_state->incoming.erase(0, got);
        return LineFailure::None;
    }

private:
    std::shared_ptr<TestLineState> m_state;
};
