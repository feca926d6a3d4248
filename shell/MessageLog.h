#pragma once

#include <cstdint>

// The message log every layer writes its chat-window lines to: the interface installs the one
// that cuts, colours and keeps them (the chat window's panes) when the game starts. Until one is
// installed a line is written to the log file and dropped.
class IMessageLog
{
public:
    virtual ~IMessageLog() = default;
    // A ready text of a message type (0..33); the log cuts it into lines.
    virtual void Print(int32_t type, const char* text) = 0;
};

void SetMessageLog(IMessageLog* log);
IMessageLog* MessageLog();

// GetMsg(id), then PrintText(type, text).
void ShowSysMsg(int32_t type, int32_t id);
// Hands the text to the installed message log.
void PrintText(int32_t type, const char* text);
