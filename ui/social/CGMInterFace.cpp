// The GM petition box: the petition's header and text, the four decisions, the note and the
// forward name typed into the shared text input, and the decision sent to the server.
#include "ui/social/CGMInterFace.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/PlayerDataRecords.h"
#include "net/NetSenders.h"
#include "net/handlers/CNetWork.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "ui/framework/UiMouse.h"

namespace
{
namespace petitionbox
{

// The labels, and the DBCS lead-byte test in SplitLines, use code page 949.
constexpr int kPetitionCodePage = 949;
constexpr int32_t kButtonClick = 30;
constexpr uint8_t kTextR = 215, kTextG = 215, kTextB = 205;
constexpr GfxColour kBlack = 0xFF000000u;
constexpr GfxColour kGrey = 0xFF555555u;
constexpr int kLineStep = 15;

int Cx()
{
    return ScreenWidth / 2;
}

int Cy()
{
    return ScreenHeight / 2;
}

// The box's labels are Korean in code page 949 in every region, its values (the petitioner's name,
// the server's, the petition and the note) in the region's: each line is put together in UTF-8
// from both and drawn from that.
std::string Label(const char* cp949)
{
    return platform::text::ToUtf8(cp949, kPetitionCodePage);
}

std::string Value(std::string_view regionText)
{
    return platform::text::ToUtf8(regionText, platform::text::RegionCodePage());
}

void BoxText(int x, int y, const std::string& utf8)
{
    TheRenderer.DrawTextOfCodePage(platform::text::kCodePageUtf8, x, y, GfxArgb(255, kTextR, kTextG, kTextB),
                                   utf8.c_str());
}

void BoxLines(int x, int y, const char* regionText)
{
    for (const std::string& line : CGMInterFace::SplitLines(regionText))
    {
        BoxText(x, y, Value(line));
        y += kLineStep;
    }
}

void FillBox(int x, int y, int w, int h, GfxColour colour)
{
    TheRenderer.DrawBox(float(x), float(y), float(w), float(h), colour);
}

const char* ActionLabel(int32_t action)
{
    switch (action)
    {
    case 1:
        // Each decision's caption for the typed text; any other action gets an empty label.
        return "\xBA\xB8\xB7\xF9\xB3\xBB\xBF\xEB:";
    case 2:
        return "\xC3\xB3\xB8\xAE\xB0\xE1\xB0\xFA\xB5\xEE\xB7\xCF:";
    case 3:
        return "\xBB\xE8\xC1\xA6\xB3\xBB\xBF\xEB\xB5\xEE\xB7\xCF:";
    case 4:
        return "\xC0\xFC\xB4\xDE\xB3\xBB\xBF\xEB\xB5\xEE\xB7\xCF:";
    default:
        return "";
    }
}

// The edited text with the caret while the blink is in its first half second.
std::string WithCaret(const char* text, float blink)
{
    // blink runs from 0 to 1 second and then wraps, so the caret shows for half of each second.
    return blink <= 0.5f ? std::string(text) + "_" : std::string(text);
}

} // namespace petitionbox
} // namespace

CGMInterFace::CGMInterFace(const USER_QUQUE& shown)
{
    petition.Kind = shown.Kind;
    petition.Value1 = shown.Value1;
    petition.Value2 = shown.Value2;
    std::memcpy(petition.Name, shown.Name, sizeof petition.Name);
    // The copied name is always terminated, even if the source field is full.
    petition.Name[sizeof petition.Name - 1] = '\0';
    if (shown.Text)
    {
        // The handler keeps the text terminated.
        const size_t length = std::strlen(shown.Text.get());
        petition.Text = std::make_unique<char[]>(length + 1);
        // The petition owns its own copy of the text, so the box does not depend on how long the
        // queue entry lives.
        std::memcpy(petition.Text.get(), shown.Text.get(), length + 1);
    }
    if (TheTextInput)
        TheTextInput->Clear();
}

std::unique_ptr<IPetitionBox> CGMInterFace::Make(const USER_QUQUE& shown)
{
    return std::make_unique<CGMInterFace>(shown);
}

bool CGMInterFace::Shows(const USER_QUQUE& other) const
{
    // The name is compared only up to the field's size, so unterminated names compare safely.
    return other.Kind == petition.Kind && other.Value1 == petition.Value1 &&
           other.Value2 == petition.Value2 &&
           std::strncmp(other.Name, petition.Name, sizeof petition.Name) == 0;
}

std::vector<std::string> CGMInterFace::SplitLines(const char* text)
{
    std::vector<std::string> lines;
    if (!text)
        return lines;
    const size_t n = std::strlen(text);
    for (size_t start = 0; start < n;)
    {
        size_t i = start;
        // A lead byte with a byte after it moves two bytes at once, so a pair is never split. With
        // a limit of L, a pair starting at byte L-1 ends the line at L+1 bytes.
        while (i < n && i - start < kLineBytes)
            i += platform::text::IsDbcsLeadByte(petitionbox::kPetitionCodePage, uint8_t(text[i])) && i + 1 < n
                     ? 2
                     : 1;
        lines.emplace_back(text + start, i - start);
        start = i;
    }
    return lines;
}

std::string CGMInterFace::FormatPackedTime(uint32_t t)
{
    char out[32];
    // The packed time holds years after 2000 from bit 26 up, then month (4 bits), day (5), hour
    // (5), minute (6) and second (6).
    std::snprintf(out, sizeof out, "%.4d-%.2d-%.2d %.2d:%.2d:%.2d", int(t >> 26) + 2000, int(t >> 22 & 15),
                  int(t >> 17 & 31), int(t >> 12 & 31), int(t >> 6 & 63), int(t & 63));
    return out;
}

std::string CGMInterFace::ChosenServerName()
{
    const CNetWork* net = TheNetWork;
    // Without a network object, a server list or a valid choice, the server name is empty.
    if (!net || !net->ServerList || net->ServerChoice < 0 || net->ServerChoice >= net->ServerCount)
        return std::string();
    const SERVER_INFO& s = net->ServerList[net->ServerChoice];
    return std::string(s.Name, strnlen(s.Name, sizeof s.Name));
}

void CGMInterFace::Decide(int32_t mx)
{
    const int cx = petitionbox::Cx();
    if (action != 0)
        return;
    // The four decision buttons are 80 pixels wide and start 100 pixels apart. A click on the n-th
    // one sets action to n.
    const int32_t lefts[4] = {cx - 190, cx - 90, cx + 10, cx + 110};
    for (int32_t i = 0; i < 4; ++i)
        if (mx >= lefts[i] && mx <= lefts[i] + 80)
        {
            PlayInterfaceSound(petitionbox::kButtonClick);
            action = i + 1;
            return;
        }
}

int32_t CGMInterFace::Process()
{
    const UiMouseState mouse = UiMouse();
    // A click counts only while the right button is idle. With no input object, the right button
    // counts as idle.
    const bool rightUp = !TheInput || TheInput->GetRightState() == CInput::Idle;
    const int cx = petitionbox::Cx(), cy = petitionbox::Cy();
    // All buttons sit in the row from cy + 150 to cy + 190.
    if (mouse.left == CInput::Pressed && rightUp && mouse.y >= cy + 150 && mouse.y <= cy + 190)
    {
        if (action != 0 && mouse.x >= cx + 10 && mouse.x <= cx + 90)
        {
            PlayInterfaceSound(petitionbox::kButtonClick);
            // The length includes the terminator.
            const uint16_t length = uint16_t(std::strlen(note) + 1);
            if (action != 4)
            {
                // Decisions 1 to 3 are sent at once with the note. Returning 0 only ever happens
                // after a decision is sent.
                SendGm_F202(uint8_t(action), petition.Value1, length, note);
                return 0;
            }
            // Decision 4 takes two confirms. The first clears the input and switches it to the
            // forward name; the second sends the name with the note.
            if (nameStage)
            {
                SendGm_F203(petition.Value1, forwardName, length, note);
                return 0;
            }
            if (TheTextInput)
                TheTextInput->Clear();
            nameStage = 1;
        }
        else if (action != 0 && mouse.x >= cx + 110 && mouse.x <= cx + 190)
        {
            PlayInterfaceSound(petitionbox::kButtonClick);
            // Cancelling decision 4 also leaves the name stage, so choosing it again starts with
            // the note.
            if (action == 4)
            {
                if (TheTextInput)
                    TheTextInput->Clear();
                nameStage = 0;
            }
            action = 0;
        }
        else
            Decide(mouse.x);
    }
    if (TheTextInput)
        TheTextInput->Setup(nameStage ? kNameLimit : kNoteLimit, 1000, true, false);
    return 1;
}

void CGMInterFace::RebuildEditedText()
{
    if (!TheTextInput)
        return;
    const int cp = petitionbox::kPetitionCodePage;
    if (nameStage)
    {
        // The name takes the visible text and the composition in progress, while the note takes
        // the whole text.
        std::string name = TheTextInput->GetVisibleText();
        name += TheTextInput->GetVisibleComposition();
        platform::text::CopyToField(forwardName, name, cp);
        return;
    }
    std::string text = TheTextInput->GetText();
    text += TheTextInput->GetCompositionText();
    // The input holds at most 1000 bytes; the note's buffer is the bound whatever it holds.
    platform::text::CopyToField(note, text, cp);
}

void CGMInterFace::Render()
{
    using namespace petitionbox;
    // The typed text is copied into note or forwardName only while a decision is open. The name
    // stage leaves the note as it was.
    if (action != 0)
        RebuildEditedText();
    blink += FrameElapsed;
    if (blink > 1.0f)
        blink = 0.0f;
    const int cx = Cx(), cy = Cy();
    FillBox(cx - 200, cy - 200, 400, 400, kBlack);
    FillBox(cx - 200, cy - 200, 400, 100, kGrey);
    // Only the confirm and cancel boxes remain once a decision is chosen.
    if (action == 0)
    {
        FillBox(cx - 190, cy + 150, 80, 40, kGrey);
        FillBox(cx - 90, cy + 150, 80, 40, kGrey);
    }
    FillBox(cx + 10, cy + 150, 80, 40, kGrey);
    FillBox(cx + 110, cy + 150, 80, 40, kGrey);
    if (action == 0)
    {
        BoxText(cx - 160, cy + 165, Label("\xBA\xB8\xB7\xF9"));
        BoxText(cx - 60, cy + 165, Label("\xC3\xB3\xB8\xAE"));
        BoxText(cx + 40, cy + 165, Label("\xBB\xE8\xC1\xA6"));
        BoxText(cx + 140, cy + 165, Label("\xC0\xFC\xB4\xDE"));
    }
    else
    {
        // Before the name stage, the confirm button of decision 4 shows a different label, since
        // that click moves on to the name entry.
        if (action == 4 && !nameStage)
            BoxText(cx + 20, cy + 165, Label("\xC0\xCC\xB8\xA7\xC0\xD4\xB7\xC2"));
        else
            BoxText(cx + 40, cy + 165, Label("\xBF\xCF\xB7\xE1"));
        BoxText(cx + 140, cy + 165, Label("\xC3\xEB\xBC\xD2"));
    }
    const std::string name(petition.Name, strnlen(petition.Name, sizeof petition.Name));
    BoxText(cx - 170, cy - 180, Label("\xC4\xB3\xB8\xAF\xB8\xED: ") + Value(name));
    BoxText(cx - 170, cy - 140, Label("\xB3\xAF  \xC2\xA5: ") + FormatPackedTime(petition.Value2));
    BoxText(cx, cy - 180, Label("\xBC\xAD\xB9\xF6\xB8\xED: ") + Value(ChosenServerName()));
    BoxText(cx, cy - 140,
            Label("\xC1\xA6  \xB8\xF1: ") + std::to_string(int(petition.Kind)) + " " +
                std::to_string(int(petition.Value1)));
    BoxText(cx - 170, cy - 80, Label("\xB3\xBB\xBF\xEB:"));
    BoxLines(cx - 170, cy - 60, petition.Text ? petition.Text.get() : "");
    if (action == 0)
        return;
    BoxText(cx - 170, cy + 20, Label(ActionLabel(action)));
    // The caret marks which field is being typed: the note, or the forward name in the name stage.
    BoxLines(cx - 170, cy + 40, nameStage ? note : WithCaret(note, blink).c_str());
    if (nameStage)
    {
        BoxText(cx - 120, cy + 145, Label("\xC0\xCC\xB8\xA7\xC0\xD4\xB7\xC2"));
        BoxText(cx - 120, cy + 165, Value(WithCaret(forwardName, blink)));
    }
}
