#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

#include "shell/CentreNoticeList.h"
#include "shell/MessageLog.h"

// The message display: cuts texts into lines that fit the chat window, colours them by message
// type and keeps them in two chat-log panes of 100 lines (pane 0 system and combat, pane 1 chat
// and GM). Some types also go to the centre-screen notice list.

struct ChatLine
{
    char text[260] = {}; // at most 259 bytes, terminated
    int32_t type = 0;
    uint8_t red = 0, green = 0, blue = 0;
};

class MessageMgr
{
public:
    static constexpr int kPaneLines = 100;
    static constexpr int32_t kWrapWidth = 324;

    MessageMgr();
    ~MessageMgr();
    MessageMgr(const MessageMgr&) = delete;
    MessageMgr& operator=(const MessageMgr&) = delete;

    // Reads "data/sysmsg-uni.txt" into the system-message table.
    void LoadFile();
    // Back to a new manager's state: the system messages read again, the panes empty, every
    // display switch on.
    void Reset();

    void Print(int32_t type, const char* text);
    void AddLine(int32_t type, const char* line);
    // group false: switches 0..3, true: switches 4..7.
    void SetColors(bool group, int32_t a, int32_t b, int32_t c, int32_t d);
    // The display switch of a message type (1 for types drawn always).
    int32_t GetTypeColor(int32_t type) const;
    // Garbles the speech of a player of the other faction into destination (260 bytes); the rule
    // is gamedata's GarbleSpeech, shared with the balloons and name plates.
    void GarbleSpeech(const char* source, char* destination) const;

    // The 8-byte chat colour code of a text ("<<nnncnn"), into destination (at least 9 bytes,
    // zeroed by the caller). False (destination untouched) when the text has no valid code.
    static bool ExtractColorCode(const char* text, char* destination);
    static void SetLineColor(ChatLine& line, int32_t type);
    static int32_t PaneOfType(int32_t type);

    // Panes, newest line first; always kPaneLines records each.
    const std::list<std::unique_ptr<ChatLine>>& Pane(int index) const { return m_panes[index]; }
    int32_t LineCount(int index) const { return m_lineCounts[index]; }
    int32_t Switch(int index) const { return m_switches[index]; }
    // The centre-screen notices (shell's CentreNoticeList), oldest first; at most 5 are kept.
    // Reset keeps them.
    const std::list<std::unique_ptr<CENTRE_NOTICE>>& CentreNotices() const { return CentreNoticeList; }

private:
    std::list<std::unique_ptr<ChatLine>> m_panes[2];
    int32_t m_lineCounts[2] = {0, 0};
    int32_t m_switches[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    char m_colorPrefix[12] = {};
};

// Made by CreateProcessObjects, deleted by DestroyProcessObjects.
extern MessageMgr* TheMessageMgr;

// The message log the program installs (shell's PrintText and ShowSysMsg reach TheMessageMgr
// through it, whichever manager exists at the time).
IMessageLog& MessageMgrLog();
