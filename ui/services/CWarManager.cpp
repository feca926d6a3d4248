/*
 * Runs the war manager window, where two grades rise in steps: the first by kills, rewarded with
 * stat points, and the second by deaths, rewarded with money. Init reads both grades from the
 * player data's WarManagerAnswer and clears it. For a character without a grow value, or at level
 * 15 or below, Init instead opens a refusal box, and while that box is up nothing else is
 * processed or drawn. A grade button opens a confirmation box, and its yes sends the request. The
 * server's answer, marked Pending in WarManagerAnswer, is applied by ApplyAnswer within Process,
 * which adds the reward, raises the grade and re-checks the button.
 */
#include "ui/services/CWarManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace
{

constexpr int32_t kWarWidth = 509, kWarHeight = 414;
// The centre of the 155-pixel title field that starts 65 pixels in: 65 + 77 = 142.
constexpr int32_t kWarTitleCentre = 65 + 155 / 2;
constexpr int32_t kWarVisibleLines = 13;
constexpr int32_t kWarTitle = 5162, kWarDescription = 4999;
constexpr int32_t kWarNoGrow = 5346, kWarLowLevel = 5347, kWarStatsGained = 5349, kWarRefused = 5350;
constexpr int32_t kWarMoneyGained = 53, kWarAskGrade1 = 5351, kWarAskGrade2 = 5352;
constexpr int32_t kWarGrade1Label = 5353, kWarRankWord = 5354, kWarMoneyWord = 5355;
constexpr uint32_t kWarLowestLevel = 15;
constexpr int32_t kWarChatType = 3;
constexpr GfxColour kWarOutline = 0xFF2A2A2A;

// The grade 1 values by grow value 1 to 3, indexed by the grade.
constexpr int32_t kWarGrowValues[3][32] = {
    {0,  1,  2,  3,  5,  10, 15, 16, 16, 16, 17, 17, 17, 18, 18, 18,
     19, 19, 19, 19, 19, 19, 20, 20, 20, 20, 20, 21, 21, 21, 21, 21},
    {0,  1,  3,  5,  7,  12, 15, 18, 21, 21, 22, 22, 22, 23, 23, 23,
     24, 24, 24, 24, 24, 24, 25, 25, 25, 25, 25, 26, 26, 26, 26, 26},
    {0,  1,  3,  5,  7,  12, 18, 20, 22, 24, 26, 26, 26, 27, 27, 27,
     28, 28, 28, 28, 28, 28, 29, 29, 29, 29, 29, 30, 30, 30, 30, 30},
};

std::string WarGrouped(uint32_t value)
{
    char text[64];
    // The number is formatted into a local buffer and returned as a std::string; each c_str()
    // taken from it here is used only within the call it is passed to.
    CPlayerData::FormatNumberEx(value, text, sizeof text, 0);
    return text;
}

int32_t WarTextWidth(const char* text)
{
    int w = 0, h = 0;
    TheRenderer.MeasureText(text, int(std::strlen(text)), &w, &h, 0);
    return w;
}

void WarCentred(const char* text, int32_t left, int32_t field, int32_t y, GfxColour colour)
{
    // A 40-pixel text in a 76-pixel field starts 18 pixels in; a text wider than its field starts
    // left of the field.
    TheRenderer.DrawTextF(left + (field - WarTextWidth(text)) / 2, y, colour, 0, "%s", text);
}

bool WarInside(int32_t left, int32_t top, int32_t w, int32_t h, int32_t px, int32_t py)
{
    // Edges are inclusive, and the sums are taken in 64 bits so the right and bottom edges never
    // wrap.
    return left <= px && int64_t(px) <= int64_t(left) + w && top <= py && int64_t(py) <= int64_t(top) + h;
}

} // namespace

// Read only through RequirementAt, at index grade - 1.
const std::array<uint32_t, 32> CWarManager::kRequirements = {
    1,      50,     300,    1000,   5000,   10000,  20000,  30000,  40000,   50000,  70000,
    90000,  110000, 130000, 150000, 200000, 250000, 300000, 350000, 400000,  450000, 500000,
    550000, 600000, 650000, 700000, 750000, 800000, 850000, 900000, 1000000, 0};

// Indexed directly by the second grade in RenderPanels.
const std::array<uint32_t, 32> CWarManager::kGrade2Money = {
    0,       100,     200,     500,     1000,    5000,    10000,   20000,   50000,   100000,  200000,
    300000,  400000,  500000,  650000,  800000,  1000000, 1200000, 1400000, 1600000, 1800000, 2000000,
    2200000, 2400000, 2600000, 2800000, 3000000, 3200000, 3400000, 3600000, 3800000, 4000000};

CWarManager::CWarManager() : CNpcWindow(kWarWidth, kWarHeight) {}

CWarManager::~CWarManager()
{
    for (CButton& b : gradeButtons)
        b.ReleaseSprites();
    scrollBar.ReleaseSprites();
}

uint32_t CWarManager::RequirementAt(int32_t grade)
{
    // Grade 0 has no entry of its own (the one before the table would be read): it needs what
    // grade 1 needs.
    const int32_t g = std::clamp(grade, 1, kTopGrade);
    // Grade 5 reads entry 4, 5000, so at grade 5 the button needs a count of 5000.
    return kRequirements[size_t(g - 1)];
}

int32_t CWarManager::GetGrowValue(int32_t grade)
{
    const uint8_t grow = ThePlayerData->Grow;
    if (grow < 1 || grow > 3 || grade < 0 || grade > kTopGrade)
        return 0;
    // The row is grow - 1 and the column is the grade; a grow outside 1..3 or a grade outside
    // 0..kTopGrade gives 0.
    return kWarGrowValues[grow - 1][grade];
}

void CWarManager::Init(int32_t, int32_t)
{
    CNpcWindow::Init((ScreenWidth - kWarWidth) / 2, (ScreenHeight - kWarHeight) / 2);
    LoadFace();
    background.Load("data/interface", "combat.TGA", 512.0f, 512.0f);
    bar.Load("data/interface", "stats_on_graph.tga", 4.0f, 64.0f);
    gradeIcon.Load("data/interface", "grade3.tga", 256.0f, 256.0f);
    CreateCloseButton(483, 3);
    gradeButtons[0].Create(x, y, 318, 151, 256, 32, 134, 27, nullptr, "combat_button.tga", 1,
                           uihelpers::ColumnBands(0.5f, 1.0f), nullptr);
    gradeButtons[1].Create(x, y, 318, 363, 256, 32, 134, 27, nullptr, "combat_button.tga", 1,
                           uihelpers::ColumnBands(0.0f, 0.5f), nullptr);
    text.Create(x, y, 26, 92, 200, kWarVisibleLines, 255, 255, 255);
    text.SetText(GetMsg(kWarDescription));
    scrollBar.CreateFlat(x, y, 228, 82, 13, 244, 13, 13, 1, 0, 13, 13, 244 - 26, "scrollbar.tga", 64, 64,
                         {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f}, {0.5f, 0.75f, 0.0f, 0.25f},
                         {0.75f, 1.0f, 0.0f, 0.25f}, 0);
    scrollBar.SetRange(float(text.lineCount), float(kWarVisibleLines));

    // A grade of 0 from the server counts as 1, one above the top as the top.
    WAR_MANAGER_ANSWER& answer = ThePlayerData->WarManagerAnswer;
    grades[0] = std::clamp(int32_t(answer.Kind), 1, kTopGrade + 1);
    grades[1] = std::clamp(int32_t(answer.Result), 1, kTopGrade + 1);
    // Cleared after reading, so a Pending flag left in it is not applied as an answer by the first
    // Process.
    answer = WAR_MANAGER_ANSWER{};
    EnableGrade(0);
    EnableGrade(1);

    const CPlayerData* pd = ThePlayerData;
    // A grow of 0 is checked before the level; either box takes over the whole window until it
    // closes.
    if (pd->Grow == 0)
        refusal = uihelpers::Make<CMessageBox>(0, 255, 255, 255, GetMsg(kWarNoGrow));
    else if (pd->Level <= kWarLowestLevel)
        refusal = uihelpers::Make<CMessageBox>(0, 255, 255, 255, GetMsg(kWarLowLevel));
}

void CWarManager::SetNpc(const char* name, int32_t kind, int32_t id)
{
    CNpcWindow::SetNpc(name, kind, id);
    platform::text::CopyToField(npcRole, GetMsg(kWarTitle), platform::text::RegionCodePage());
}

void CWarManager::EnableGrade(int32_t kind)
{
    CButton& b = gradeButtons[size_t(kind)];
    b.Enable(1);
    // A grade at or above the top is pulled down to it and its button stays off. Otherwise the
    // button is on only when the count reaches the current grade's requirement; for example, a
    // first grade of 3 needs 300 kills.
    if (grades[kind] >= kTopGrade)
    {
        grades[kind] = kTopGrade;
        b.Enable(0);
        return;
    }
    const CPlayerData* pd = ThePlayerData;
    const uint32_t count = kind == 0 ? pd->Kills : pd->Deaths;
    if (count < RequirementAt(grades[kind]))
        b.Enable(0);
}

void CWarManager::OpenBox(const char* message, int32_t type)
{
    box = uihelpers::Make<CMessage>();
    if (!box)
        return;
    box->Create(type == 1 || type == 2 ? 19 : 18);
    if (CStaticText* line = box->GetLine(0))
    {
        line->Clear();
        line->SetText(message);
    }
    boxType = type;
}

void CWarManager::ApplyAnswer()
{
    CPlayerData* pd = ThePlayerData;
    WAR_MANAGER_ANSWER& answer = pd->WarManagerAnswer;
    // Answer kind 2 is the second grade (index 1) and kind 1 is the first; any other kind is
    // dropped by clearing Pending, with nothing applied.
    const int32_t kind = answer.Kind == 2 ? 1 : 0;
    if (answer.Kind != 1 && answer.Kind != 2)
    {
        answer.Pending = 0;
        return;
    }
    const uint32_t amount = answer.Value;
    if (answer.Result != 0)
    {
        if (kind == 0)
        {
            pd->StatPoints = uint16_t(pd->StatPoints + amount);
            char number[16];
            std::snprintf(number, sizeof number, "%d", int32_t(amount));
            SetMsgArg(MsgArgB, number);
            uihelpers::PrintSystemMessage(kWarStatsGained, kWarChatType);
        }
        else
        {
            pd->Money += amount;
            SetMsgArg(MsgArgB, WarGrouped(amount).c_str());
            uihelpers::PrintSystemMessage(kWarMoneyGained, kWarChatType);
        }
        // Only a non-zero Result raises the grade; EnableGrade then clamps it at the top and
        // checks the button against the new requirement.
        ++grades[kind];
    }
    else
        OpenBox(GetMsg(kWarRefused), 0);
    EnableGrade(kind);
    answer.Pending = 0;
}

int32_t CWarManager::ProcessBox()
{
    // Update returns 0 while the box waits. A 1 on a type 1 or 2 box sends that grade's request, a
    // 2 re-enables the button that was turned off when the box opened, and any non-zero answer
    // closes the box.
    const int32_t answer = box->Update();
    if (answer == 1 && boxType == 1)
        SendWar_0219();
    else if (answer == 1 && boxType == 2)
        SendWar_021A();
    else if (answer == 2 && (boxType == 1 || boxType == 2))
        gradeButtons[size_t(boxType - 1)].Enable(1);
    if (answer != 0)
    {
        box.reset();
        return 0;
    }
    // While the box is open, the window reports 1 only when the pointer is over the box.
    return box->hover ? 1 : 0;
}

int32_t CWarManager::ProcessButtons()
{
    // If both buttons fire in one frame, the second one wins.
    int32_t fired = -1;
    for (int32_t i = 0; i < 2; ++i)
        if (gradeButtons[size_t(i)].Update(x, y))
            fired = i;
    if (fired == 0)
    {
        // The button stays off until the box is answered with 2 or the server's answer re-checks
        // it.
        gradeButtons[0].Enable(0);
        // The message arguments are set before the text is fetched: B is the current first grade's
        // grow value and P is its kill requirement.
        SetMsgArg(MsgArgB, WarGrouped(uint32_t(GetGrowValue(grades[0]))).c_str());
        SetMsgArg(MsgArgP, WarGrouped(RequirementAt(grades[0])).c_str());
        OpenBox(GetMsg(kWarAskGrade1), 1);
    }
    else if (fired == 1)
    {
        gradeButtons[1].Enable(0);
        SetMsgArg(MsgArgP, WarGrouped(RequirementAt(grades[1])).c_str());
        OpenBox(GetMsg(kWarAskGrade2), 2);
    }
    if (closeButton.Update(x, y))
        return 2;
    const UiMouseState mouse = UiMouse();
    if (closeButton.IsMouseOver(1) || gradeButtons[0].IsMouseOver(1) || gradeButtons[1].IsMouseOver(1) ||
        (mouse.FreshPress() && WarInside(x + 16, y + 80, 226, 248, mouse.x, mouse.y)))
        return 1;
    return DragMove() ? 1 : 0;
}

int32_t CWarManager::Process()
{
    if (!visible)
        return 0;
    if (refusal)
    {
        if (refusal->Process() == 0)
            return 1;
        refusal.reset();
        return 2;
    }
    if (ThePlayerData->WarManagerAnswer.Pending)
        ApplyAnswer();
    if (box)
        return ProcessBox();
    const UiMouseState mouse = UiMouse();
    mouseOver = uihelpers::Contains(*this, mouse.x, mouse.y) ? 1 : 0;
    // Set on every frame because dragging moves x and y.
    scrollBar.SetWheelArea(x + 15, y + 82, 226, 244, 0, 120.0f);
    const int32_t scrolled = scrollBar.Update(x, y);
    text.SetTopLine(int32_t(scrollBar.GetValue()));
    text.Update(x, y);
    // A wheel turn ends the frame with 100 before the buttons are looked at.
    if (scrolled & CScrollBar::WheelMoved)
        return 100;
    return ProcessButtons();
}

bool CWarManager::IsMouseOverPressed() const
{
    // True for as long as the refusal box is up; otherwise true only while the left button is down
    // inside the window.
    return refusal != nullptr || (UiMouse().left != 0 && mouseOver);
}

void CWarManager::DrawGradeIcon(int32_t ix, int32_t iy)
{
    // Cut at the window's y + 325 so that the icon never reaches below the text.
    const int32_t h = ((y - iy + 325) / 16) * 16;
    // h is rounded down to whole 16-pixel rows: with the icon at y + 300, 25 becomes 16, and from
    // y + 310 down the height is 0, so nothing is drawn. The last v coordinate keeps the top part
    // of the icon.
    if (h <= 0)
        return;
    gradeIcon.DrawPart(0xFFFFFFFF, float(ix), float(iy), 256.0f, float(h), 0.0f, 1.0f, 0.0f,
                       float(h) / 256.0f);
}

void CWarManager::RenderPanels()
{
    const CPlayerData* pd = ThePlayerData;
    const uint32_t kills = pd->Kills, deaths = pd->Deaths;
    // Set just before the label's GetMsg, which takes the grade and its grow value.
    MsgArgV = grades[0];
    MsgArgV2 = GetGrowValue(grades[0]);
    WarCentred(GetMsg(kWarGrade1Label), x + 335, 153, y + 91, 0xFFFFFFFF);
    const uint32_t need = RequirementAt(grades[0]);
    // The kill bar is at most 153 pixels wide: 150 kills of 300 give 0.5 × 153, truncated to 76,
    // and a need of 0 shows the bar full.
    const double share = need ? std::min(double(kills) / double(need), 1.0) : 1.0;
    bar.DrawPart(0xFFFFFFFF, float(x + 335), float(y + 114), float(int32_t(share * 153.0)), 16.0f, 0.0f, 1.0f,
                 0.25f, 0.5f);
    WarCentred(WarGrouped(kills).c_str(), x + 335, 76, y + 116, 0xFFFFFFFF);
    TheRenderer.DrawTextF(x + 406, y + 116, 0xFFFFFFFF, 0, "/");
    WarCentred(WarGrouped(need).c_str(), x + 416, 76, y + 116, 0xFFFFFFFF);

    WarCentred(WarGrouped(deaths).c_str(), x + 335, 153, y + 243, 0xFFFFFFFF);
    // The rank bar fills by the second grade over kTopGrade, up to 200 pixels.
    const double rank = std::min(double(grades[1]) / double(kTopGrade), 1.0);
    bar.DrawPart(0xFFFFFFFF, float(x + 288), float(y + 289), float(int32_t(rank * 200.0)), 16.0f, 0.0f, 1.0f,
                 0.0f, 0.25f);
    char line[256];
    std::snprintf(line, sizeof line, "%d %s", grades[1], GetMsg(kWarRankWord));
    WarCentred(line, x + 288, 94, y + 291, 0xFFFFFFFF);
    TheRenderer.DrawTextF(x + 382, y + 291, 0xFFFFFFFF, 0, "/");
    std::snprintf(line, sizeof line, "%d %s", kTopGrade, GetMsg(kWarRankWord));
    WarCentred(line, x + 394, 96, y + 291, 0xFFFFFFFF);
    // The second grade indexes the money table directly, so grade 1 shows 100.
    std::snprintf(line, sizeof line, "%s %s", WarGrouped(kGrade2Money[size_t(grades[1])]).c_str(),
                  GetMsg(kWarMoneyWord));
    WarCentred(line, x + 335, 153, y + 319, 0xFFFFFFFF);
}

void CWarManager::Render()
{
    if (!visible)
        return;
    if (refusal)
    {
        // While the refusal box is up, it is the only thing drawn.
        refusal->Render();
        return;
    }
    background.Draw(float(x), float(y));
    DrawFaceAndTitles(kWarTitleCentre);
    scrollBar.Render(x, y);
    for (CButton& b : gradeButtons)
        b.Render(x, y);
    closeButton.Render(x, y);
    // The grade icon of the description, for this text only: the other windows keep their icon.
    text.SetTopLine(int32_t(scrollBar.GetValue()));
    // The callback draws the grade icon wherever the text places it, cut off by DrawGradeIcon
    // above the panel text.
    text.Render(x, y, 1, kWarOutline, [this](int32_t ix, int32_t iy) { DrawGradeIcon(ix, iy); });
    RenderPanels();
    if (box)
        box->Render();
}
