/*
 * Runs the chat window: two message panes read from TheMessageMgr, each with a user-dragged height
 * in rows and a scroll bar, an input line with a channel choice, a whisper target with a list of
 * recent names, and filter and channel option panels. Each frame Process advances auto-cure,
 * recomputes the layout and calls ProcessMouse, and only a result of -1 lets ProcessKeys run.
 * Render uses the same Layout geometry, so hit tests and drawing must change together. The chat
 * shares TheInput's chatInputOpen and textEntryActive flags with the rest of the interface;
 * OpenInput, CloseInput and the destructor set and clear them. The background option and pane
 * sizes are read from the profile at construction and written back at destruction.
 */
#include "ui/social/CChat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/VirtualKeys.h"
#include "platform/profile/Profile.h"
#include "platform/region/ServiceRegion.h"
#include "platform/sys/Clock.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Window.h"
#include "render/CRenderer.h"
#include "shell/SettingsSave.h"
#include "shell/ShellUtil.h"
#include "shell/WordFilter.h"
#include "ui/framework/CursorMode.h"
#include "ui/framework/DrawTipBox.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiShell.h"
#include "world/CWorldMgr.h"

namespace
{

namespace win = platform::window;

// Message ids of the channel names, indexed by channel 0 to 5; GetChannelName checks the range
// before indexing.
constexpr int32_t kChannelNameIds[CChat::kChannels] = {5086, 5377, 5087, 5088, 5089, 5388};
constexpr GfxColour kPaneFill = 0x9A1D1F24;
constexpr GfxColour kPopupFill = 0xCD1D1F24;
constexpr int32_t kKoreanLanguage = 0x12;

bool KeyDown(uint32_t vk)
{
    // The high bit means the key is down now. This is a level rather than a press, so callers
    // build edges with their own latches.
    return (win::GetAsyncKeyState(int(vk)) & 0x8000) != 0;
}

bool KeyboardPressed(uint8_t code)
{
    // With no input object or no keyboard, every key reads as not pressed.
    const SKeyboard* keyboard = TheInput ? TheInput->Keyboard() : nullptr;
    return keyboard && keyboard->IsKeyPressed(code);
}

bool Inside(int32_t mx, int32_t my, int32_t left, int32_t top, int32_t width, int32_t height)
{
    // All four edges are inclusive, so a box of width w covers w + 1 pixel columns.
    return mx >= left && mx <= left + width && my >= top && my <= top + height;
}

int32_t FontSelector()
{
    return FeatureDefined(Feature::LargeChatLines) ? 1 : 0;
}

int32_t TextWidth(const char* text, size_t length)
{
    // Without a render device, each byte counts as 6 pixels, so hit tests still get widths.
    if (!TheRenderer.Device())
        return int32_t(length) * 6;
    return TheRenderer.GetTextWidth(text, int(length), FontSelector());
}

// Exactly n characters must be digits. Any other character, the terminator included, sets ok to
// false and returns 0: "12x" with n = 3 fails, "012" gives 12.
int32_t DigitsValue(const char* p, int n, bool& ok)
{
    int32_t v = 0;
    ok = true;
    for (int i = 0; i < n; ++i)
    {
        if (p[i] < '0' || p[i] > '9')
        {
            ok = false;
            return 0;
        }
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

} // namespace

CChat::CChat()
{
    Init();
}

CChat::~CChat()
{
    // textEntryActive is cleared only when the chat input was open, so a text entry the chat did
    // not open keeps its flag.
    ReleaseTextures();
    SaveConfig();
    if (TheInput->chatInputOpen)
    {
        TheInput->chatInputOpen = 0;
        TheInput->textEntryActive = 0;
    }
}

void CChat::Init()
{
    // Default sizes, which LoadConfig overrides when the profile holds them.
    upperSize = 5;
    lowerSize = 5;
    alwaysShowBackground = 0;
    LoadConfig();
    ClampToScreen();
    // Layout must set x and y before the buttons below are created at that position.
    Layout();
    background.Load("data/interface", "chat.tga", 512, 256);
    checkMark.Load("data/interface", "chat_check.tga", 16, 16);
    icon.Load("data/interface", "chat_icon.tga", 128, 64);
    TheInput->chatInputOpen = 0;
    channelPanelOpen = filterPanelOpen = 0;
    std::memset(inputText, 0, sizeof inputText);
    channel = 0;
    CButton::UvTable channelUv{};
    // All five state entries get the same four coordinates, so the channel button looks the same
    // in every state.
    for (size_t s = 0; s < 5; ++s)
    {
        channelUv[s * 4 + 0] = 0.0f;
        channelUv[s * 4 + 1] = 0.125f;
        channelUv[s * 4 + 2] = 0.125f;
        channelUv[s * 4 + 3] = 0.25f;
    }
    channelButton.Create(x, y, 0, 0, 64, 22, 64, 22, nullptr, "chat.tga", 0, channelUv, nullptr);
    CButton::UvTable listUv{};
    for (size_t s = 0; s < 5; ++s)
    {
        listUv[s * 4 + 0] = 0.5f;
        listUv[s * 4 + 1] = 0.53125f;
        listUv[s * 4 + 2] = 0.0f;
        listUv[s * 4 + 3] = 0.0625f;
    }
    whisperListButton.Create(x, y, 0, 0, 16, 16, 16, 16, nullptr, "chat.tga", 0, listUv, nullptr);
    channelPopupOpen = whisperListOpen = editingWhisperName = inputLock = autoCure = 0;
    whisperListIndex = -1;
    recentWhispers.clear();
    std::memset(whisperTarget, 0, sizeof whisperTarget);
    std::memset(whisperTargetCopy, 0, sizeof whisperTargetCopy);
    // -1 can never equal a byte-sized pane size, so the first UpdateScrollBar call builds both
    // bars.
    upperBuiltFor = lowerBuiltFor = -1;
    Layout();
    UpdateScrollBar(upperBar, upperBuiltFor, 0, upperSize, upperSize + 2, y);
    // The lower pane starts 8 pixels below the upper one, the same gap Render and ProcessMouse
    // use.
    UpdateScrollBar(lowerBar, lowerBuiltFor, 1, lowerSize, lowerSize + 4, y + PaneHeightUpper() + 8);
    CButton::UvTable filterUv{}, channelPanelUv{};
    for (size_t s = 0; s < 5; ++s)
    {
        // State 0 takes the 0–0.5 span of the second coordinate pair and the other four states
        // take 0.5–1, so the first state shows a different picture from the rest.
        const float v0 = s == 0 ? 0.0f : 0.5f;
        filterUv[s * 4 + 0] = 0.0f, filterUv[s * 4 + 1] = 0.25f;
        filterUv[s * 4 + 2] = v0, filterUv[s * 4 + 3] = v0 + 0.5f;
        channelPanelUv[s * 4 + 0] = 0.25f, channelPanelUv[s * 4 + 1] = 0.5f;
        channelPanelUv[s * 4 + 2] = v0, channelPanelUv[s * 4 + 3] = v0 + 0.5f;
    }
    filterPanelButton.Create(x, y, 0, 0, 22, 22, 22, 22, nullptr, "chat_icon.tga", 0, filterUv, nullptr);
    channelPanelButton.Create(x, y, 0, 0, 22, 22, 22, 22, nullptr, "chat_icon.tga", 0, channelPanelUv,
                              nullptr);
    panelCloseButton.CreateClose(x, y, 0, 0, 2);
    // Forget presses that happened before the window existed.
    (void)win::GetAsyncKeyState(int(VirtualKey::Return));
    (void)win::GetAsyncKeyState(int(VirtualKey::Space));
    // Seeding the latch with Return's current state means an Enter held while the window is
    // created does not count as a fresh press in ProcessKeys.
    enterLatch = KeyDown(VirtualKey::Return);
    chatColour = 0;
}

void CChat::ReleaseTextures()
{
    background.Release();
    icon.Release();
    // The option panels are released whether or not they are currently loaded.
    channelPanel.Release();
    filterPanel.Release();
    checkMark.Release();
    filterPanelButton.ReleaseSprites();
    channelPanelButton.ReleaseSprites();
    panelCloseButton.ReleaseSprites();
    channelButton.ReleaseSprites();
    whisperListButton.ReleaseSprites();
    upperBar.ReleaseSprites();
    lowerBar.ReleaseSprites();
}

void CChat::LoadConfig()
{
    const std::string view =
        platform::profile::GetString("INTERFACE", "CHAT_BOX_VIEW", "TRUE", ConfigIniPath);
    // Any value except "FALSE", including a missing key (default "TRUE"), turns the background on.
    alwaysShowBackground = view == "FALSE" ? 0 : 1;
    // Size keys are read from the section ReadPosition returns. SaveConfig writes them under the
    // section WritePosition returns.
    const std::string section = ReadPosition("CHAT_POS_X", "CHAT_POS_Y", 1);
    // The sizes are kept in a byte; anything the drag could not have set is brought back into
    // its range.
    auto size = [&](const char* key, uint8_t& out)
    {
        const std::string text = platform::profile::GetString(section.c_str(), key, "", ConfigIniPath);
        if (text.empty())
            return;
        // An empty value keeps the default of 5. Values outside the range are clamped: a negative
        // one becomes 0, and one above kMaxPaneSize becomes kMaxPaneSize.
        out = uint8_t(std::clamp(ParseConfigInt(text), 0, kMaxPaneSize));
    };
    size("CHAT_SIZE0", upperSize);
    size("CHAT_SIZE1", lowerSize);
}

void CChat::SaveConfig()
{
    SaveSetting("INTERFACE", "CHAT_BOX_VIEW", alwaysShowBackground ? "TRUE" : "FALSE");
    const std::string section = WritePosition("CHAT_POS_X", "CHAT_POS_Y");
    SaveSetting(section.c_str(), "CHAT_SIZE0", std::to_string(int(upperSize)).c_str());
    SaveSetting(section.c_str(), "CHAT_SIZE1", std::to_string(int(lowerSize)).c_str());
}

void CChat::Layout()
{
    x = 0;
    // The window's bottom is fixed relative to the screen. Each row added to either pane moves y
    // up by kRowHeight, and the 2 and 4 extra rows match the row counts the panes draw.
    y = ScreenHeight - (lowerSize + 4) * kRowHeight - (upperSize + 2) * kRowHeight - 92;
    // The window is where the chat draws: both panes with their scroll bars, down to the foot of
    // the input line and across to its language mark (the option panels open beside it).
    width = kInputMarkX + kInputMarkSize;
    height = (upperSize + 2) * kRowHeight + lowerSize * kRowHeight + kInputAreaFoot;
}

const char* CChat::GetChannelName(int32_t ch)
{
    if (ch < 0 || ch >= kChannels)
        return nullptr;
    return GetMsg(kChannelNameIds[ch]);
}

// Returns strncmp's result over the tag's length, so 0 means text begins with tag. The width is
// written only on a match.
int32_t CChat::MatchChannelTag(const char* text, const char* tag, int32_t* width)
{
    const size_t n = std::strlen(tag);
    const int r = std::strncmp(text, tag, n);
    if (r == 0 && width)
        *width = TextWidth(tag, n);
    return r;
}

void CChat::BuildInputText(const std::string& committed, const std::string& composition, char* out)
{
    const int cp = platform::text::RegionCodePage();
    const std::string joined = committed + composition;
    // The joined text is cut by SafePrefixLength for the region's code page to at most kTextSize -
    // 1 bytes, leaving room for the terminator written after it.
    const size_t n = platform::text::SafePrefixLength(joined, kTextSize - 1, cp);
    std::memcpy(out, joined.data(), n);
    out[n] = '\0';
}

void CChat::RebuildInputText()
{
    if (!TheTextInput)
        return;
    BuildInputText(TheTextInput->GetText(), TheTextInput->GetCompositionText(), inputText);
}

void CChat::OpenInput()
{
    if (TheTextInput)
    {
        TheTextInput->EnableIME(true);
        TheTextInput->Clear();
    }
    // inputText is rebuilt here, before the channel prefix is set below, so the prefix appears in
    // it only at a later RebuildInputText.
    RebuildInputText();
    if (TheTextInput)
        TheTextInput->SetCandidatePos(250, ScreenHeight - 200);
    TheInput->chatInputOpen = 1;
    TheInput->textEntryActive = 1;
    if (!TheTextInput)
        return;
    // Channel 0 starts empty. Every other channel starts with its marker character and a space,
    // and channel 1 also adds the whisper target when one is set.
    switch (channel)
    {
    case 1:
        if (whisperTarget[0])
            TheTextInput->SetTextF("! %s ", whisperTarget);
        else
            TheTextInput->SetTextF("! ");
        break;
    case 2:
        TheTextInput->SetTextF("@ ");
        break;
    case 3:
        TheTextInput->SetTextF("# ");
        break;
    case 4:
        TheTextInput->SetTextF("$ ");
        break;
    case 5:
        TheTextInput->SetTextF("~ ");
        break;
    default:
        break;
    }
}

void CChat::CloseInput()
{
    TheInput->chatInputOpen = 0;
    TheInput->textEntryActive = 0;
    if (TheTextInput)
        TheTextInput->EnableIME(false);
}

void CChat::StartWhisper(const char* name)
{
    // The target is copied even while input is open, but the channel switches and input reopens
    // only when input is closed.
    platform::text::CopyToField(whisperTarget, name ? name : "", platform::text::RegionCodePage());
    if (TheInput->chatInputOpen)
        return;
    whisperListOpen = 0;
    selectedChannel = 1;
    channel = 1;
    OpenInput();
}

void CChat::AddWhisperName(const char* name)
{
    // A null name takes the current whisper target; an empty name adds nothing.
    const char* n = name ? name : whisperTarget;
    const size_t length = std::strlen(n);
    if (length == 0)
        return;
    for (const std::string& entry : recentWhispers)
        if (entry.compare(0, length, n, length) == 0)
            return;
    // Holds at most kMaxWhisperNames names; the oldest is dropped first.
    if (recentWhispers.size() > kMaxWhisperNames - 1)
        recentWhispers.erase(recentWhispers.begin());
    recentWhispers.emplace_back(n, std::min(length, kTextSize - 1));
    // The index points at the newest name, so the next Tab press wraps to the first.
    whisperListIndex = int32_t(recentWhispers.size()) - 1;
}

void CChat::GetWhisperName(int32_t index, char* out)
{
    // Out of range clears out and leaves whisperListIndex unchanged.
    if (index < 0 || index >= int32_t(recentWhispers.size()))
    {
        out[0] = '\0';
        return;
    }
    platform::text::CopyToField(out, kTextSize, recentWhispers[size_t(index)],
                                platform::text::RegionCodePage());
    // The chosen index is remembered, so Tab continues from it.
    whisperListIndex = index;
}

// Reads a "<<NNNcCC" tag: three digits for the coloured length, 'c', then two digits for the
// palette index. In "hi <<003c05abcdef", before is "hi ", coloured "abc", after "def" and palette
// 5. A body shorter than NNN is taken whole.
bool CChat::SplitColourTag(const char* text, TaggedLine& out)
{
    if (!text)
        return false;
    const char* tag = std::strstr(text, "<<");
    if (!tag)
        return false;
    const size_t rest = std::strlen(tag);
    // The eight header bytes must all be present before any of them is read.
    if (rest < 8)
        return false;
    bool ok = false;
    const int32_t n = DigitsValue(tag + 2, 3, ok);
    if (!ok || n < 1 || tag[5] != 'c')
        return false;
    const int32_t colour = DigitsValue(tag + 6, 2, ok);
    if (!ok)
        return false;
    out.before.assign(text, size_t(tag - text));
    const char* body = tag + 8;
    const size_t bodyLength = std::strlen(body);
    const size_t take = std::min(bodyLength, size_t(n));
    out.coloured.assign(body, take);
    out.after.assign(body + take);
    out.palette = colour;
    return true;
}

void CChat::DrawLine(const ChatLine& line, int32_t px, int32_t py)
{
    const int32_t font = FontSelector();
    TaggedLine parts;
    if (!FeatureDefined(Feature::ColourMarkup) || !SplitColourTag(line.text, parts))
    {
        TheRenderer.DrawTextSelRGB(px, py, line.red, line.green, line.blue, line.text, font);
        return;
    }
    int32_t cx = px;
    if (!parts.before.empty())
    {
        TheRenderer.DrawTextSelRGB(cx, py, line.red, line.green, line.blue, parts.before.c_str(), font);
        // Each part starts where the previous one ended, measured with the same font selector it
        // is drawn with.
        cx += TextWidth(parts.before.c_str(), parts.before.size());
    }
    // A palette index beyond the palette draws in the line's colour.
    uint8_t r = line.red, g = line.green, b = line.blue;
    // While chatColour is 0, the coloured part keeps the line's own colour.
    if (chatColour > 0 && parts.palette >= 0 && parts.palette < 10)
    {
        r = kPalette[parts.palette][0];
        g = kPalette[parts.palette][1];
        b = kPalette[parts.palette][2];
    }
    if (!parts.coloured.empty())
    {
        TheRenderer.DrawTextSelRGB(cx, py, r, g, b, parts.coloured.c_str(), font);
        cx += TextWidth(parts.coloured.c_str(), parts.coloured.size());
    }
    if (!parts.after.empty())
        TheRenderer.DrawTextSelRGB(cx, py, line.red, line.green, line.blue, parts.after.c_str(), font);
}

void CChat::DrawPane(const std::list<std::unique_ptr<ChatLine>>& pane, int32_t scroll, int32_t rows,
                     int32_t rowBaseY)
{
    if (!TheMessageMgr)
        return;
    // Lines are taken in list order. The first drawn goes at rowBaseY and each next one a row
    // higher. Lines with empty text or a type GetTypeColor rejects are neither drawn nor counted
    // toward scroll, so scroll hides that many visible lines from the start.
    int32_t skipped = 0, row = 0;
    for (const auto& line : pane)
    {
        if (row >= rows)
            break;
        if (!line || !line->text[0])
            continue;
        if (!TheMessageMgr->GetTypeColor(line->type))
            continue;
        if (skipped < scroll)
        {
            ++skipped;
            continue;
        }
        DrawLine(*line, x + 25, rowBaseY - row * kRowHeight);
        ++row;
    }
}

void CChat::Render()
{
    if (!visible)
        return;
    // Recomputed here too, so drawing follows pane sizes changed by a drag this frame.
    Layout();
    const int32_t U = PaneHeightUpper();
    const int32_t lowerRows = lowerSize + 4;
    // backgroundShown is set by Process, from the option or the mouse being over the panes.
    if (backgroundShown)
    {
        DrawTipBox(0, y, kPaneWidth, U, kPaneFill);
        DrawTipBox(x, y + U + 8, kPaneWidth, lowerRows * kRowHeight, kPaneFill);
        DrawTipMarker(1, x + 4, y + U + 8);
        DrawTipMarker(0, x + kPaneWidth, y + U + 8);
    }
    // The same panel position and box offsets appear in ProcessMouse's hit tests; a change to one
    // must be repeated in the other.
    const int32_t panelX = x + 380, panelY = ScreenHeight - 296;
    if (filterPanelOpen)
    {
        filterPanel.Draw(float(panelX), float(panelY));
        static constexpr int32_t kBoxes[8][2] = {{29, 55},  {129, 55},  {29, 76},  {129, 76},
                                                 {29, 141}, {129, 141}, {29, 162}, {129, 162}};
        // The first four boxes follow filter0 and the last four follow filter1.
        for (int i = 0; i < 8; ++i)
            if ((i < 4 ? filter0[i] : filter1[i - 4]) != 0)
                checkMark.Draw(float(panelX + kBoxes[i][0]), float(panelY + kBoxes[i][1]));
    }
    if (channelPanelOpen)
    {
        channelPanel.Draw(float(panelX), float(panelY));
        static constexpr int32_t kRows[6][2] = {{29, 187},  {29, 208},  {29, 228},
                                                {129, 187}, {129, 208}, {129, 228}};
        // Rows 0 to 4 mark the current channel; row 5 is the background option. Channel 5 has no
        // check row.
        if (channel >= 0 && channel <= 4)
            checkMark.Draw(float(panelX + kRows[channel][0]), float(panelY + kRows[channel][1]));
        if (alwaysShowBackground)
            checkMark.Draw(float(panelX + kRows[5][0]), float(panelY + kRows[5][1]));
    }
    filterPanelButton.Render(0, 0);
    channelPanelButton.Render(0, 0);
    if (filterPanelOpen || channelPanelOpen)
        panelCloseButton.Render(0, 0);
    upperBar.Render(x, y);
    lowerBar.Render(x, y + U + 8);

    if (TheMessageMgr)
    {
        // Each base is the y of the first line drawn, and later lines stack upward from it.
        DrawPane(TheMessageMgr->Pane(0), UpperScroll(), upperSize + 2, y + upperSize * kRowHeight + 21);
        DrawPane(TheMessageMgr->Pane(1), LowerScroll(), lowerRows, y + U + lowerSize * kRowHeight + 62);
    }

    // Everything below draws only while the chat input is open.
    if (!TheInput->chatInputOpen)
        return;
    const int32_t inputTop = y + U + (lowerSize + 5) * kRowHeight;
    background.DrawPart(0xFFFFFFFF, float(x + 64), float(inputTop), 512, 32, 0.0f, 1.0f, 0.5f, 0.625f);
    const bool native = TheTextInput && TheTextInput->GetImeState() == 1;
    // IME state 1 selects one quarter-width span of the icon texture; any other state selects the
    // next one.
    icon.DrawPart(0xFFFFFFFF, float(x + kInputMarkX), float(y + U + lowerSize * kRowHeight + 79),
                  kInputMarkSize, kInputMarkSize, native ? 0.5f : 0.75f, native ? 0.75f : 1.0f, 0.5f, 1.0f);
    if (!editingWhisperName && TheTextInput)
    {
        int32_t lift = 0;
        if (FeatureDefined(Feature::LargeChatLines))
            lift = TheRenderer.GetLargeLineHeight() - TheRenderer.GetLineHeight();
        TheRenderer.DrawEditText(x + 69, y + U + lowerSize * kRowHeight + 86 - lift, 250, ScreenHeight - 200,
                                 FontSelector());
        RebuildInputText();
    }

    const int32_t bx = ChannelButtonX(), by = ChannelButtonY();
    channelButton.Render(0, 0);
    if (const char* name = GetChannelName(channel))
    {
        char clipped[kTextSize];
        platform::text::CopyToField(clipped, name, platform::text::RegionCodePage());
        // The name is copied into a kTextSize field and drawn clipped to 90 pixels.
        TheRenderer.DrawTextClipped(bx + 7, by + 6, 255, 255, 255, ServiceRegion == 3 ? 3 : 0, 90, clipped);
    }
    if (channelPopupOpen)
    {
        // The row count must match the one ProcessMouse uses for the popup. Rows stack 15 pixels
        // apart above the button, and the hovered channel is drawn with blue at 0.
        const int32_t rows = FeatureDefined(Feature::ChatSixRows) ? 6 : 5;
        DrawTipBox(bx, by - rows * 15 - 7, 64 - 6, rows * 15, kPopupFill);
        for (int32_t i = 0; i < rows; ++i)
        {
            const bool sel = i == selectedChannel;
            TheRenderer.DrawTextSelRGB(bx + 7, by - rows * 15 + i * 15, 255, 255, sel ? 0 : 255,
                                       GetChannelName(i), 0);
        }
    }
    if (channel == 1)
    {
        background.DrawPart(0xFFFFFFFF, float(bx), float(by + 22), 192, 32, 0.125f, 0.5f, 0.0f, 0.125f);
        if (editingWhisperName && TheTextInput)
        {
            TheRenderer.DrawEditText(bx + 28, by + 28, 250, ScreenHeight - 200, 0);
            // While the name is being edited, whisperTarget follows the typed text each frame;
            // Escape restores it from whisperTargetCopy.
            platform::text::CopyToField(whisperTarget, TheTextInput->GetText(),
                                        platform::text::RegionCodePage());
        }
        else
            TheRenderer.DrawTextSelRGB(bx + 28, by + 28, 255, 255, 255, whisperTarget, 0);
        whisperListButton.Render(0, 0);
        if (whisperListOpen)
        {
            const int32_t count = int32_t(recentWhispers.size());
            // The list grows upward from the button, one 15-pixel row per name. The row at
            // whisperListIndex is drawn with blue at 0.
            DrawTipBox(bx, by - count * 15 + 15, 131, count * 15, kPopupFill);
            for (int32_t i = 0; i < count; ++i)
                TheRenderer.DrawTextSelRGB(bx + 28, by - count * 15 + 22 + i * 15, 255, 255,
                                           i == whisperListIndex ? 0 : 255, recentWhispers[size_t(i)].c_str(),
                                           0);
        }
    }
}

void CChat::SetupTextInput()
{
    if (!TheTextInput)
        return;
    // Called every ProcessKeys frame, so switching into or out of name editing applies the other
    // setup on the next frame. The arguments differ by service region.
    if (editingWhisperName)
    {
        if (ServiceRegion == 3)
        {
            TheTextInput->Setup(19, 1000, true, false);
            TheTextInput->SetMaxWidth(90);
        }
        else
            TheTextInput->Setup(13, 90, true, false);
        return;
    }
    TheTextInput->Setup(ServiceRegion == 5 || ServiceRegion == 9 ? 70 : 120, 261, true, false);
    TheTextInput->SetAllowAllChars(true);
}

void CChat::UpdateScrollBar(CScrollBar& bar, int32_t& builtFor, int32_t pane, int32_t size, int32_t rows,
                            int32_t top)
{
    const float lines = TheMessageMgr ? float(TheMessageMgr->LineCount(pane)) : 0.0f;
    const int32_t height = rows * kRowHeight;
    // The bar is rebuilt only when its pane size changed since the last build. The old position is
    // kept but clamped to the new maximum; otherwise only the range follows the line count.
    if (builtFor != size)
    {
        // A bar in the pane's left margin, the newest lines at its bottom end.
        const float kept = bar.GetValue();
        bar.ReleaseSprites();
        bar.CreateFlat(x, top, 6, 0, 13, float(height), 13, 13, 1, 0, 13, 13, float(height - 26),
                       "scrollbar.tga", 64, 64, {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f},
                       {0.5f, 0.75f, 0.0f, 0.25f}, {0.75f, 1.0f, 0.0f, 0.25f}, 0);
        bar.SetFixedThumb(12);
        bar.SetRange(lines, float(rows));
        bar.SetPos(std::min(kept, bar.GetMax()));
        builtFor = size;
    }
    else
        bar.SetRange(lines, float(rows));
    bar.SetWheelArea(x, top, kPaneWidth, height, 1, 120.0f);
    bar.Update(x, top);
}

int32_t CChat::ProcessMouse()
{
    // Returns 1 when the chat used the mouse and 0 to stop quietly; both skip ProcessKeys. Only -1
    // passes the frame on to the keys.
    const UiMouseState mouse = UiMouse();
    const bool press = mouse.left == uihelpers::kPressed;
    const int32_t U = PaneHeightUpper();

    // Resize grips.
    if (!channelPopupOpen && !whisperListOpen && !inputLock && mouse.x >= 25 && mouse.x <= 354 && !dragPane)
    {
        int32_t grip = 0;
        if (mouse.y >= y - 4 && mouse.y <= y + 4)
            grip = 1;
        else if (mouse.y >= y + U + 4 && mouse.y <= y + U + 12)
            grip = 2;
        if (grip)
        {
            CursorMode = 9;
            if (press)
            {
                dragPane = grip;
                dragStartSize = grip == 1 ? upperSize : lowerSize;
                dragStartY = mouse.y;
                return 1;
            }
        }
    }
    if (FeatureDefined(Feature::ChatLineClick) && OnLineClick())
        return 1;
    if (dragPane)
    {
        if (mouse.left == uihelpers::kReleased || mouse.left == 0)
            dragPane = 0;
        else if (mouse.y != dragStartY)
        {
            // Moving up grows the pane one row per full kRowHeight moved. Integer division drops
            // partial rows: starting at 5 and moving up 2.5 rows gives 7, and moving down 1.5 rows
            // gives 4.
            const int32_t size =
                std::clamp(dragStartSize + (dragStartY - mouse.y) / kRowHeight, 0, kMaxPaneSize);
            (dragPane == 1 ? upperSize : lowerSize) = uint8_t(size);
            Layout();
            CursorMode = 9;
        }
    }

    // Panel buttons.
    filterPanelButton.SetOffset(x, y + U + lowerSize * kRowHeight + 44);
    channelPanelButton.SetOffset(x, y + U + lowerSize * kRowHeight + 60);
    panelCloseButton.SetOffset(x + 380 + 182, ScreenHeight - 295);
    const int32_t bx = ChannelButtonX(), by = ChannelButtonY();
    channelButton.SetOffset(bx, by);
    whisperListButton.SetOffset(bx + 118, by + 11);
    // Only one option panel is open at a time. Its texture is loaded on opening, and the other
    // panel's texture is released.
    if (!channelPopupOpen && filterPanelButton.Update(0, 0))
    {
        filterPanelOpen = !filterPanelOpen;
        if (filterPanelOpen)
        {
            filterPanel.Load("data/interface", "chat_config2.tga", 256, 256);
            channelPanelOpen = 0;
            channelPanel.Release();
        }
        else
            filterPanel.Release();
        return 1;
    }
    if (!TheInput->chatInputOpen && channelPanelButton.Update(0, 0))
    {
        channelPanelOpen = !channelPanelOpen;
        if (channelPanelOpen)
        {
            channelPanel.Load("data/interface", "chat_config1.tga", 256, 256);
            filterPanelOpen = 0;
            filterPanel.Release();
        }
        else
            channelPanel.Release();
        return 1;
    }
    // Closing does not return, so the rest of the frame's mouse handling still runs.
    if ((filterPanelOpen || channelPanelOpen) && panelCloseButton.Update(0, 0))
    {
        filterPanelOpen = channelPanelOpen = 0;
        filterPanel.Release();
        channelPanel.Release();
    }

    if (TheInput->chatInputOpen)
    {
        if (!whisperListOpen && channelButton.Update(0, 0))
        {
            channelPopupOpen = !channelPopupOpen;
            return 1;
        }
        if (channelPopupOpen)
        {
            const int32_t rows = FeatureDefined(Feature::ChatSixRows) ? 6 : 5;
            if (mouse.x >= bx && mouse.x <= bx + 64 && mouse.y >= by - rows * 15 && mouse.y < by)
            {
                // Hovering alone changes selectedChannel. With 5 rows, a mouse 40 pixels above the
                // button gives (75 - 40) / 15 = 2.
                selectedChannel = (mouse.y - (by - rows * 15)) / 15;
                if (press)
                {
                    channel = selectedChannel;
                    channelPopupOpen = 0;
                    OpenInput();
                    return 1;
                }
            }
            else if (press && !Inside(mouse.x, mouse.y, bx, by, 64, 22))
                channelPopupOpen = 0;
        }
        if (channel == 1)
        {
            if (whisperListButton.Update(0, 0))
            {
                // An empty list never opens, whatever the button state.
                whisperListOpen = recentWhispers.empty() ? 0 : !whisperListOpen;
                if (whisperListOpen)
                    channelPopupOpen = 0;
                return 1;
            }
            const int32_t count = int32_t(recentWhispers.size());
            if (whisperListOpen && mouse.x >= bx && mouse.x <= bx + 137 && mouse.y >= by + 22 - count * 15 &&
                mouse.y < by + 22)
            {
                // The top row, at by + 22 - count × 15, gives index 0.
                const int32_t index = (mouse.y - by - 22 + count * 15) / 15;
                whisperListIndex = index;
                // Hovering the list returns 0, so ProcessKeys is skipped for this frame.
                if (!press)
                    return 0;
                GetWhisperName(index, whisperTarget);
                whisperListOpen = 0;
                editingWhisperName = 0;
                OpenInput();
                return 1;
            }
            if (press && Inside(mouse.x, mouse.y, bx, by + 22, 115, 22))
            {
                // Editing starts from an empty name. whisperTargetCopy still holds the last
                // committed name, which Escape restores.
                editingWhisperName = 1;
                whisperTarget[0] = '\0';
                if (TheTextInput)
                    TheTextInput->Clear();
                whisperListOpen = 0;
                return 1;
            }
            // A press on the main input area commits the typed name: it is saved as the copy,
            // added to the recent list, and the input is reopened on it.
            if (editingWhisperName && press &&
                Inside(mouse.x, mouse.y, x + 64, y + U + lowerSize * kRowHeight + 65, 270, 20))
            {
                editingWhisperName = 0;
                std::memcpy(whisperTargetCopy, whisperTarget, sizeof whisperTarget);
                AddWhisperName(nullptr);
                OpenInput();
                return 1;
            }
        }
        // Presses on the channel button, the whisper field or the input area return 1 without
        // further action.
        if (press && (Inside(mouse.x, mouse.y, bx, by + 15, 64, 22) ||
                      (channel == 1 && Inside(mouse.x, mouse.y, bx, by + 22, 138, 21)) ||
                      Inside(mouse.x, mouse.y, x, y + U + (lowerSize + 5) * kRowHeight, 334,
                             lowerSize * kRowHeight + 100 - (lowerSize + 5) * kRowHeight)))
            return 1;
    }
    else
    {
        // With input closed, the channel popup, whisper list and name editing are all turned off.
        channelPopupOpen = 0;
        whisperListOpen = 0;
        editingWhisperName = 0;
    }

    // Panel clicks.
    const int32_t panelX = x + 380, panelY = ScreenHeight - 296;
    if (press && filterPanelOpen && Inside(mouse.x, mouse.y, panelX, panelY, 204, 196))
    {
        static constexpr int32_t kBoxes[8][2] = {{29, 55},  {129, 55},  {29, 76},  {129, 76},
                                                 {29, 141}, {129, 141}, {29, 162}, {129, 162}};
        for (int i = 0; i < 8; ++i)
            if (Inside(mouse.x, mouse.y, panelX + kBoxes[i][0], panelY + kBoxes[i][1], 16, 16))
            {
                int32_t* group = i < 4 ? filter0 : filter1;
                // Toggles one box, then sends all four flags of its group to SetColors: group 0
                // for the first four boxes, group 1 for the last four.
                group[i % 4] = !group[i % 4];
                if (TheMessageMgr)
                    TheMessageMgr->SetColors(i >= 4, group[0], group[1], group[2], group[3]);
            }
        return 1;
    }
    if (press && channelPanelOpen && Inside(mouse.x, mouse.y, panelX, panelY, 204, 252))
    {
        static constexpr int32_t kRows[6][2] = {{29, 187},  {29, 208},  {29, 228},
                                                {129, 187}, {129, 208}, {129, 228}};
        for (int i = 0; i < 6; ++i)
            if (Inside(mouse.x, mouse.y, panelX + kRows[i][0], panelY + kRows[i][1], 16, 16))
            {
                // Row 5 toggles the background option; rows 0 to 4 switch to that channel and
                // reopen input on it.
                if (i == 5)
                    alwaysShowBackground = !alwaysShowBackground;
                else
                {
                    channel = i;
                    OpenInput();
                }
            }
        return 1;
    }
    if (press && (filterPanelButton.IsMouseOver(0) || channelPanelButton.IsMouseOver(0) ||
                  ((filterPanelOpen || channelPanelOpen) && panelCloseButton.IsMouseOver(0))))
        return 1;

    // Scroll bars (the wheel over a pane moves its bar). A drag may have changed the sizes and
    // the layout in this frame: a bar rebuilt for a new size takes the new rows and place.
    UpdateScrollBar(upperBar, upperBuiltFor, 0, upperSize, upperSize + 2, y);
    UpdateScrollBar(lowerBar, lowerBuiltFor, 1, lowerSize, lowerSize + 4, y + PaneHeightUpper() + 8);
    if (dragPane)
        return 1;
    const bool held = mouse.left == uihelpers::kPressed || mouse.left == 3; // pressed or held
    for (const CScrollBar* bar : {&upperBar, &lowerBar})
        if ((held && bar->IsMouseOverArea(0)) || !bar->thumbReleased)
            return 1;
    if (dragPane)
        return 1;
    return -1;
}

int32_t CChat::ProcessKeys()
{
    SetupTextInput();
    // Escape.
    if (uihelpers::CancelKeyPressed())
    {
        // Each Escape press undoes one layer, in this order: the whisper list, a non-zero channel,
        // an option panel, then name editing or the open input. In region 3 the last two are never
        // undone by Escape.
        if (whisperListOpen)
        {
            whisperListOpen = 0;
            return 1;
        }
        if (selectedChannel != 0)
        {
            selectedChannel = 0;
            channel = 0;
            OpenInput();
            return 1;
        }
        if (channelPanelOpen)
        {
            channelPanelOpen = 0;
            channelPanel.Release();
            // escapeFlags record what this frame's Escape closed; Process clears them at the start
            // of each frame.
            escapeFlags[ChatEscapeChannelPanel] = 1;
        }
        else if (filterPanelOpen)
        {
            filterPanelOpen = 0;
            filterPanel.Release();
            escapeFlags[ChatEscapeFilterPanel] = 1;
        }
        else if (ServiceRegion != 3)
        {
            if (editingWhisperName)
            {
                std::memcpy(whisperTarget, whisperTargetCopy, sizeof whisperTarget);
                editingWhisperName = 0;
                if (TheTextInput)
                    TheTextInput->Clear();
                OpenInput();
            }
            else if (TheInput->chatInputOpen)
            {
                CloseInput();
                escapeFlags[ChatEscapeInput] = 1;
            }
        }
    }

    // Enter on its down edge.
    const bool enterDown = KeyDown(VirtualKey::Return);
    // Holding Enter gives true only on the first frame it is down.
    const bool enterEdge = enterDown && !enterLatch;
    enterLatch = enterDown;

    if (enterEdge)
    {
        int32_t hotChannel = -1;
        // A modifier held with Enter picks the channel directly. Right Shift counts only when six
        // channels exist.
        if (KeyDown(VirtualKey::LeftControl))
            hotChannel = 2;
        else if (KeyDown(VirtualKey::LeftMenu))
            hotChannel = 3;
        else if (KeyDown(VirtualKey::LeftShift))
            hotChannel = 4;
        else if (KeyDown(VirtualKey::RightShift) && FeatureDefined(Feature::ChatSixRows))
            hotChannel = 5;
        if (hotChannel >= 0)
        {
            selectedChannel = hotChannel;
            channel = hotChannel;
            OpenInput();
            return 1;
        }
    }
    // Shift+Z opens a whisper only when no text entry is active.
    if (!TheInput->chatInputOpen && KeyDown(VirtualKey::LeftShift) && KeyboardPressed(KeyCode::Z) &&
        !TheInput->textEntryActive)
    {
        selectedChannel = 1;
        channel = 1;
        whisperListOpen = 0;
        OpenInput();
        return 1;
    }

    // Tab through the recent whispers.
    const bool tabDown = KeyboardPressed(KeyCode::Tab) || KeyDown(VirtualKey::Tab);
    const bool tabEdge = tabDown && !tabLatch;
    tabLatch = tabDown;
    if (TheInput->chatInputOpen && !recentWhispers.empty() && selectedChannel == 1 && tabEdge)
    {
        // Steps to the next recent name and wraps after the last. An index of -1 starts at 0.
        int32_t next = whisperListIndex + 1;
        if (next >= int32_t(recentWhispers.size()) || next < 0)
            next = 0;
        GetWhisperName(next, whisperTarget);
        whisperListOpen = 0;
        editingWhisperName = 0;
        OpenInput();
        return 1;
    }

    if (!enterEdge)
        return 0;
    // Enter is ignored while a text entry that is not the chat's has focus.
    if (TheInput->textEntryActive && !TheInput->chatInputOpen)
        return 0;
    if (editingWhisperName)
    {
        // Enter while editing commits the name, the same way a click on the input area does.
        editingWhisperName = 0;
        std::memcpy(whisperTargetCopy, whisperTarget, sizeof whisperTarget);
        AddWhisperName(nullptr);
        OpenInput();
        return 0;
    }
    if (!TheInput->chatInputOpen)
    {
        OpenInput();
        return 0;
    }
    // With a primary language other than kKoreanLanguage and text still reported by the text
    // input, Enter returns without submitting.
    if (TheTextInput && TheTextInput->GetPrimaryLanguage() != kKoreanLanguage && TheTextInput->HasText())
        return 0;
    RebuildInputText();
    // Enter on an empty line just closes the input.
    if (!inputText[0])
    {
        CloseInput();
        return 0;
    }
    char line[kTextSize];
    // SubmitLine works on a copy. The input closes only when it returns true; otherwise it stays
    // open.
    std::memcpy(line, inputText, sizeof line);
    if (SubmitLine(line))
        CloseInput();
    return 0;
}

int32_t CChat::Process()
{
    // The flags are cleared and auto-cure runs even while the window is hidden.
    escapeFlags[0] = escapeFlags[1] = escapeFlags[2] = 0;
    RunAutoCure(platform::GetTickCount());
    if (!visible)
        return 0;
    Layout();
    const UiMouseState mouse = UiMouse();
    const int32_t U = PaneHeightUpper();
    // The background shows when the option is on or the mouse is over both panes plus 20 pixels.
    backgroundShown = alwaysShowBackground ||
                      Inside(mouse.x, mouse.y, 0, y, kPaneWidth, U + (lowerSize + 4) * kRowHeight + 20);
    const int32_t used = ProcessMouse();
    if (used >= 0)
        return used;
    return ProcessKeys();
}

bool CChat::LineClickName(const char* text, int32_t clickX, std::string& name)
{
    // The text before the first ':' is the header, and the click must fall inside its width. A
    // header without '[' is taken whole as the name. For "[T]Bob: hi", the click must land past
    // the tag and both brackets, and the name is what follows ']'.
    const char* colon = std::strchr(text, ':');
    if (!colon)
        return false;
    const std::string head(text, size_t(colon - text));
    if (clickX >= TextWidth(head.c_str(), head.size()))
        return false;
    if (head.empty() || head[0] != '[')
    {
        name = head;
        return true;
    }
    int32_t tagWidth = -1;
    // Channels 1 to 5 are tried. The last one whose name follows the '[' sets the width, and
    // channel 0 is never matched.
    for (int32_t ch = 1; ch < kChannels; ++ch)
    {
        int32_t w = 0;
        if (MatchChannelTag(head.c_str() + 1, GetChannelName(ch), &w) == 0)
            tagWidth = w;
    }
    if (tagWidth < 0 || clickX <= tagWidth + TextWidth("[]", 2))
        return false;
    const size_t close = head.find(']');
    if (close == std::string::npos)
        return false;
    name = head.substr(close + 1);
    return true;
}

int32_t CChat::OnLineClick()
{
    const UiMouseState mouse = UiMouse();
    if (channelPopupOpen || mouse.left != uihelpers::kPressed || !TheMessageMgr)
        return 0;
    const int32_t U = PaneHeightUpper();
    // Only clicks in the lower pane's columns and below the upper pane are looked at.
    if (mouse.x < x + 25 || mouse.x > x + kPaneWidth || mouse.y < y + U + 36)
        return 0;
    int32_t k = 0, skipped = 0;
    for (const auto& line : TheMessageMgr->Pane(1))
    {
        if (k >= lowerSize + 4)
            break;
        if (!line || !line->text[0] || !TheMessageMgr->GetTypeColor(line->type))
            continue;
        if (skipped < LowerScroll())
        {
            ++skipped;
            continue;
        }
        // Row tops use the same base and step as DrawPane's lower pane, and scroll and filtering
        // skip lines the same way.
        const int32_t top = y + U + (lowerSize - k) * kRowHeight + 62;
        ++k;
        if (mouse.y < top || mouse.y > top + kRowHeight)
            continue;
        std::string name;
        // The row under the mouse decides. If no name is found there, the result is 0 without
        // looking at further rows.
        if (!LineClickName(line->text, mouse.x - (x + 25), name))
            return 0;
        channel = 1;
        platform::text::CopyToField(whisperTarget, name, platform::text::RegionCodePage());
        OpenInput();
        return 1;
    }
    return 0;
}
