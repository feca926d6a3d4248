#pragma once

#include "shell/MessageLog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testkit
{

// A message log of the test's own: installed while it lives (the one before comes back after),
// every line goes to the function given (text, type), or is kept in lines when none is.
class MessageLogHook : public IMessageLog
{
public:
    using Function = std::function<void(const char* text, int32_t type)>;

    MessageLogHook() : m_previous(MessageLog()) { SetMessageLog(this); }
    MessageLogHook(Function function) : MessageLogHook() { m_function = std::move(function); }
    ~MessageLogHook() override
    {
        if (MessageLog() == this)
            SetMessageLog(m_previous);
    }
    MessageLogHook(const MessageLogHook&) = delete;
    MessageLogHook& operator=(const MessageLogHook&) = delete;
    MessageLogHook& operator=(Function function)
    {
        m_function = std::move(function);
        SetMessageLog(this);
        return *this;
    }

    void Print(int32_t type, const char* text) override
    {
        if (m_function)
            m_function(text, type);
        else
            lines.emplace_back(text, type);
    }

    std::vector<std::pair<std::string, int32_t>> lines;

private:
    IMessageLog* m_previous = nullptr;
    Function m_function;
};

} // namespace testkit
