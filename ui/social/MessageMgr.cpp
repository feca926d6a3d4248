/*
 * Turns texts into chat-log lines. Print copies the text, adds notice types to the shared
 * centre-notice list, masks the text through the word filter and remembers its colour code. It
 * then wraps the text with WrapWidth and hands each piece to AddLine, which reuses the oldest
 * record of the type's pane. Pane and colour follow from the message type alone, and the eight
 * display switches are read through GetTypeColor. TheMessageMgr is the global instance, and
 * MessageMgrLog forwards the shell's log calls to it.
 */
#include "ui/social/MessageMgr.h"

#include "gamedata/CPlayerData.h"
#include "gamedata/GarbleSpeech.h"
#include "render/CRenderer.h"
#include "render/TextWidthMeter.h"

#include "engine/SAFile.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/region/ServiceRegion.h"
#include "platform/sys/Clock.h"
#include "platform/text/TextCodec.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/ShellUtil.h"
#include "shell/SysMsg.h"
#include "shell/WordFilter.h"

#include <cstring>
#include <string>

MessageMgr* TheMessageMgr = nullptr;

namespace
{

constexpr size_t kWorkSize = 2048;
constexpr size_t kMaxNotices = 5;

int32_t RegionCp()
{
    return platform::text::RegionCodePage();
}

// ASCII is one byte. Otherwise IsLeadByte gives the sequence length, which is clamped to the bytes
// left so that wrapping never steps past len.
int32_t CharLen(const char* text, size_t pos, size_t len)
{
    if (static_cast<uint8_t>(text[pos]) < 0x80)
        return 1;
    int32_t n = 1;
    IsLeadByte(static_cast<uint8_t>(text[pos]), n);
    if (n < 1)
        n = 1;
    if (pos + static_cast<size_t>(n) > len)
        n = static_cast<int32_t>(len - pos);
    return n;
}

// The pixel width of a line being wrapped, from its start to the end of each character in turn,
// as the renderer measures the line's text: one glyph advance a character where measuring
// character by character gives the renderer's result, the whole prefix measured anew where a
// broken multi-byte sequence could make the two differ.
class WrapWidth
{
public:
    // Whether to measure incrementally is decided once for the whole text, and the font selector
    // follows the large-chat-lines feature.
    explicit WrapWidth(const char* text, size_t total)
        : m_text(text), m_selector(FeatureDefined(Feature::LargeChatLines) ? 1 : 0),
          m_device(TheRenderer.Device() != nullptr), m_meter(TheRenderer, m_selector),
          m_byMeter(TextWidthMeter::MeasuresLikeWhole(text, total))
    {
    }

    void Restart(size_t lineStart)
    {
        // This must be called at each new line before To, because To appends only the bytes since
        // m_measured to the meter.
        m_lineStart = m_measured = lineStart;
        m_meter.Reset();
    }
    // The width of the line's text up to `end`, the end of the character after the last asked.
    int32_t To(size_t end)
    {
        const int32_t length = static_cast<int32_t>(end - m_lineStart);
        // Before the graphics device exists every byte counts 6 pixels.
        if (!m_device)
            return length * 6;
        // In this mode the line's whole prefix is measured again on every call.
        if (!m_byMeter)
            return TheRenderer.GetTextWidth(m_text + m_lineStart, length, m_selector);
        // The ends must grow between restarts, because only the bytes after the previous end are
        // appended.
        const int32_t width = m_meter.Append(m_text + m_measured, static_cast<int>(end - m_measured));
        m_measured = end;
        return width;
    }

private:
    const char* m_text;
    int m_selector;
    bool m_device;
    TextWidthMeter m_meter;
    bool m_byMeter;
    size_t m_lineStart = 0, m_measured = 0;
};

// Decimal number from the leading digits of n bytes (0 when none).
int32_t LeadingNumber(const char* p, int n)
{
    // Parsing stops at the first non-digit. For example, "12c" with n = 3 gives 12, and "c12"
    // gives 0.
    int32_t v = 0;
    for (int i = 0; i < n && p[i] >= '0' && p[i] <= '9'; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

} // namespace

MessageMgr::MessageMgr()
{
    LoadFile();
    for (int& s : m_switches)
        s = 1;
    // Every pane is filled with kPaneLines blank records up front, so AddLine can always take one
    // from the back.
    for (auto& pane : m_panes)
        for (int i = 0; i < kPaneLines; ++i)
            pane.push_back(std::make_unique<ChatLine>());
    m_lineCounts[0] = m_lineCounts[1] = 0;
    std::memset(m_colorPrefix, 0, sizeof(m_colorPrefix));
}

MessageMgr::~MessageMgr()
{
    // The notices go with the manager that added them.
    CentreNoticeList.clear();
    ClearSysMsgTable();
}

void MessageMgr::Reset()
{
    ClearSysMsgTable();
    LoadFile();
    for (int& s : m_switches)
        s = 1;
    for (auto& pane : m_panes)
        for (auto& line : pane)
            *line = ChatLine{};
    m_lineCounts[0] = m_lineCounts[1] = 0;
    std::memset(m_colorPrefix, 0, sizeof(m_colorPrefix));
}

void MessageMgr::LoadFile()
{
    LoadSysMsgTable();
}

int32_t MessageMgr::PaneOfType(int32_t type)
{
    // Types 0..8, 17, 24, 27, 28, 29 and 33 go to pane 0, and every other type, negative ones
    // included, goes to pane 1.
    if ((type >= 0 && type <= 8) || type == 17 || type == 24 || type == 27 || type == 28 || type == 29 ||
        type == 33)
        return 0;
    return 1;
}

void MessageMgr::SetLineColor(ChatLine& line, int32_t type)
{
    uint8_t r = 255, g = 255, b = 255;
    auto set = [&](uint8_t R, uint8_t G, uint8_t B) { r = R, g = G, b = B; };
    // clang-format off
    switch (type)
    {
    case 0: set(255, 155, 50); break;
    case 1: set(255, 0, 0); break;
    case 2: set(255, 0, 0); break;
    case 3: set(255, 204, 0); break;
    case 4: set(51, 255, 51); break;
    case 5: set(255, 0, 255); break;
    case 6: set(153, 255, 255); break;
    case 7: set(204, 255, 51); break;
    case 8: set(255, 255, 255); break;
    case 9: set(213, 212, 211); break;
    case 10: set(168, 243, 160); break;
    case 11: set(243, 160, 160); break;
    case 12: set(238, 164, 237); break;
    case 13: set(243, 222, 160); break;
    case 14: set(255, 48, 0); break;
    case 15: set(255, 255, 0); break;
    case 16: set(255, 255, 255); break;
    case 17: set(204, 204, 204); break;
    case 18: set(255, 0, 0); break;
    case 19: case 20: set(255, 255, 255); break;
    case 21: set(255, 0, 0); break;
    case 22: set(255, 255, 255); break;
    case 23: set(255, 0, 255); break;
    case 24: case 25: case 26: case 27: case 28: case 29:
        // Types 24 to 29 are red only in service region 2 and white elsewhere.
        if (ServiceRegion == 2)
            set(255, 0, 0);
        else
            set(255, 255, 255);
        break;
    case 30: set(255, 128, 255); break;
    case 31: set(120, 117, 230); break;
    case 32: set(255, 3, 218); break;
    case 33: set(255, 255, 0); break;
    default: set(255, 255, 255); break;
    }
    // clang-format on
    line.red = r;
    line.green = g;
    line.blue = b;
}

int32_t MessageMgr::GetTypeColor(int32_t type) const
{
    int32_t sw = -1;
    // clang-format off
    switch (type)
    {
    // Types are mapped onto switch indices 0..7. A type with no index reports 1.
    case 0: case 1: case 5: sw = 0; break;
    case 3: case 4: case 6: case 7: case 17: sw = 1; break;
    case 2: sw = 2; break;
    case 8: case 24: case 25: case 26: case 27: case 28: case 29: case 33: sw = 3; break;
    case 9: case 30: sw = 4; break;
    case 10: sw = 5; break;
    case 12: sw = 6; break;
    case 13: case 31: sw = 7; break;
    default: break;
    }
    // clang-format on
    return sw < 0 ? 1 : m_switches[sw];
}

void MessageMgr::SetColors(bool group, int32_t a, int32_t b, int32_t c, int32_t d)
{
    // Group true writes switches 4..7, and group false writes switches 0..3.
    int32_t* s = m_switches + (group ? 4 : 0);
    s[0] = a;
    s[1] = b;
    s[2] = c;
    s[3] = d;
}

bool MessageMgr::ExtractColorCode(const char* text, char* destination)
{
    if (!text || !*text)
        return false;
    size_t n = std::strlen(text);
    bool anyPair = false;
    // Every "<<" in the text must be followed by three bytes whose leading digits make at least 1,
    // then 'c', then two bytes of the same kind, all within the text. One bad or cut-off code
    // rejects the whole text.
    for (size_t i = 0; i + 1 < n; ++i)
    {
        if (text[i] != '<' || text[i + 1] != '<')
            continue;
        anyPair = true;
        if (i + 8 > n)
            return false;
        if (LeadingNumber(text + i + 2, 3) < 1 || text[i + 5] != 'c' || LeadingNumber(text + i + 6, 2) < 1)
            return false;
    }
    if (!anyPair)
        return false;
    size_t at = 0;
    // The copy starts at the first '<' that follows a byte other than '<'. When there is none, it
    // starts at index 0.
    for (size_t i = 1; i < n; ++i)
        if (text[i] == '<' && text[i - 1] != '<')
        {
            at = i;
            break;
        }
    if (at + 8 > n)
        return false;
    std::memcpy(destination, text + at, 8);
    destination[8] = '\0';
    return true;
}

void MessageMgr::AddLine(int32_t type, const char* line)
{
    auto& pane = m_panes[PaneOfType(type)];
    int32_t& count = m_lineCounts[PaneOfType(type)];
    // The oldest record is moved to the front with the new text. The pane therefore stays at
    // kPaneLines records, and count stops at 100.
    std::unique_ptr<ChatLine> record = std::move(pane.back());
    pane.pop_back();
    platform::text::CopyToField(record->text, line ? line : "", RegionCp());
    record->type = type;
    SetLineColor(*record, type);
    pane.push_front(std::move(record));
    if (++count > kPaneLines)
        count = kPaneLines;
}

void MessageMgr::Print(int32_t type, const char* text)
{
    if (!text)
        return;
    char work[kWorkSize];
    platform::text::CopyToField(work, text, RegionCp());

    // The notice keeps the text from before the word filter. Type 30 gets style 1, type 32 gets
    // style 32, and the rest get style 0. Once there are more than five notices, the oldest are
    // dropped.
    if (type == 8 || type == 24 || type == 27 || type == 28 || type == 29 || type == 30 || type == 32 ||
        type == 33)
    {
        auto notice = std::make_unique<CENTRE_NOTICE>();
        platform::text::CopyToField(notice->text, work, RegionCp());
        notice->time = platform::GetTickCount();
        notice->style = type == 30 ? 1 : (type == 32 ? 32 : 0);
        CentreNoticeList.push_back(std::move(notice));
        while (CentreNoticeList.size() > kMaxNotices)
            CentreNoticeList.pop_front();
    }

    bool gm = ThePlayerData->IsGM != 0;
    // The filter is skipped for GMs, in service region 1, and when UseFilter is off. It checks the
    // caller's text, and its masked output replaces work only when something was replaced.
    if (TheWordFilter && UseFilter && ServiceRegion != 1 && !gm)
    {
        char masked[WordFilter::kTextSize];
        int32_t result = 0;
        TheWordFilter->Check(text, masked, &result, false, true);
        if (result == WordFilter::kReplaced)
            platform::text::CopyToField(work, masked, RegionCp());
    }

    char code[9] = {};
    if (ExtractColorCode(work, code))
        std::memcpy(m_colorPrefix, code, 9);

    auto emit = [&](size_t begin, size_t end)
    {
        std::string line(work + begin, end - begin);
        char own[9] = {};
        // A wrapped piece without its own colour code is prefixed with the remembered code, so
        // continuation lines keep the first line's colour.
        if (m_colorPrefix[0] && !ExtractColorCode(line.c_str(), own))
            line = std::string(m_colorPrefix) + line;
        AddLine(type, line.c_str());
    };

    // One pass: the width grows a character at a time, and starts again with each new line.
    const size_t total = std::strlen(work);
    WrapWidth width(work, total);
    size_t lineStart = 0;
    size_t pos = 0;
    width.Restart(lineStart);
    while (pos < total)
    {
        int32_t n = CharLen(work, pos, total);
        // The check pos > lineStart makes sure each line takes at least one character, so a single
        // character wider than the limit still advances. Without a device, 54 bytes make 324
        // pixels, so the 55th byte starts a new line.
        if (width.To(pos + n) > kWrapWidth && pos > lineStart)
        {
            if (ServiceRegion == 3)
            {
                // In service region 3, the line breaks at its last space, the overflowing
                // character included, and the space itself is dropped.
                size_t space = std::string::npos;
                for (size_t i = lineStart + 1; i < pos + n; ++i)
                    if (work[i] == ' ')
                        space = i;
                if (space != std::string::npos)
                {
                    emit(lineStart, space);
                    lineStart = space + 1;
                    pos = lineStart;
                    width.Restart(lineStart);
                    continue;
                }
            }
            emit(lineStart, pos);
            lineStart = pos;
            width.Restart(lineStart);
            // pos is not advanced here, so the same character is measured again at the start of
            // the new line.
            continue;
        }
        pos += n;
    }
    // The remainder is always emitted, so an empty text still adds one empty line.
    emit(lineStart, total);
    // The prefix is cleared so that the next Print starts without the previous text's colour.
    std::memset(m_colorPrefix, 0, sizeof(m_colorPrefix));
}

void MessageMgr::GarbleSpeech(const char* source, char* destination) const
{
    ::GarbleSpeech(source, destination);
}

namespace
{

class MessageMgrForward : public IMessageLog
{
public:
    void Print(int32_t type, const char* text) override
    {
        // Each call reaches whichever manager exists at that moment. Texts are dropped while there
        // is none.
        if (TheMessageMgr)
            TheMessageMgr->Print(type, text);
    }
};

} // namespace

IMessageLog& MessageMgrLog()
{
    // The static local is created once, on first use, and every caller gets that same forwarder.
    static MessageMgrForward forward;
    return forward;
}
