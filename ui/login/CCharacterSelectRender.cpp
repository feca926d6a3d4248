// Drawing the character selection: the scene, the navigation panel, the slot panel with its texts
// and the time popup, the action buttons, the options window, the new-name entry and the boxes.
#include "ui/login/CCharacterSelect.h"

#include <cstdio>
#include <cstring>

#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "platform/region/ServiceRegion.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/SysMsg.h"
#include "ui/framework/CCursor.h"
#include "ui/framework/IOptionsWindow.h"
#include "ui/framework/MessageBox.h"
#include "ui/login/NameField.h"

namespace
{

constexpr GfxColour kPanelWhite = 0xFFFFFFFF;
// The region whose time popup shows two message lines instead of the bare clock.
constexpr int32_t kMinuteRegion = 2;

// Appends a number with a leading "0" below 10.
void AppendClockPart(std::string& out, uint32_t value, const char* suffix)
{
    char part[24];
    std::snprintf(part, sizeof part, value < 10 ? "0%u%s" : "%u%s", value, suffix);
    out += part;
}

} // namespace

// Classes 0 to 5 index one of two tables: faction 0 uses the first, any other faction the second.
// For example, faction 1 with class 2 gives 5053. Classes above 5 give 0, which the panel draws as
// an empty text.
int32_t CCharacterSelect::ClassMessage(uint8_t faction, uint8_t charClass)
{
    static constexpr int32_t kFaction0[6] = {5050, 5051, 5056, 5057, 5058, 5052};
    static constexpr int32_t kOther[6] = {5047, 5048, 5053, 5049, 5054, 5055};
    if (charClass > 5)
        return 0;
    return faction == 0 ? kFaction0[charClass] : kOther[charClass];
}

// Modes 0 to 3 map to messages 470 to 473. Any other value gives 0.
int32_t CCharacterSelect::ModeMessage(uint8_t mode)
{
    return mode <= 3 ? 470 + mode : 0;
}

// Takes the seconds modulo one day and writes hours, minutes and seconds with two digits each. For
// example, 90061 leaves 3661 and gives "01 : 01 : 01".
std::string CCharacterSelect::ClockText(uint32_t seconds)
{
    const uint32_t day = seconds % 86400u;
    std::string out;
    AppendClockPart(out, day / 3600u, " : ");
    AppendClockPart(out, day % 3600u / 60u, " : ");
    AppendClockPart(out, day % 60u, "");
    return out;
}

// The minutes are not capped at 59: 3725 seconds gives "62 : 05".
std::string CCharacterSelect::MinuteText(uint32_t seconds)
{
    std::string out;
    AppendClockPart(out, seconds / 60u, " : ");
    AppendClockPart(out, seconds % 60u, "");
    return out;
}

// Later draws go on top. The three boxes come last, in the order back, restore, message, so the
// general message box covers the others, and the cursor's target name is drawn over everything.
void CCharacterSelect::Render()
{
    RenderScene();
    TheRenderer.Begin2D();
    // The glow pass belongs here once the world holds a glow object (it holds none yet).
    PlaceNavigation();
    RenderNavigation();
    // Computed once per frame, so the panel, its texts and the action buttons all share one
    // offset.
    const int32_t px = PanelX(), py = PanelY();
    RenderPanel(px, py);
    for (CButton& b : actionButtons)
        b.Render(px, py);
    if (optionsShown && optionsWindow)
        optionsWindow->Window()->Render();
    RenderNewName();
    if (backBox)
        backBox->Render();
    if (restoreBox)
        restoreBox->Render();
    if (messageBox)
        messageBox->Render();
    TheCursor.DrawTargetName();
}

// The four chains are drawn before the panel image, so the panel covers their lower ends. The slot
// buttons are drawn last, over the texts.
void CCharacterSelect::RenderPanel(int32_t px, int32_t py)
{
    const float x = float(px), y = float(py);
    chainImage.Draw(x + 32.0f, y - 310.0f);
    chainImage.Draw(x + 208.0f, y - 310.0f);
    chainImage.Draw(x + 32.0f, y - 155.0f);
    chainImage.Draw(x + 208.0f, y - 155.0f);
    panelImage.Draw(x, y);
    RenderTimePopup(px, py);
    RenderPanelTexts(px, py);
    for (CButton& b : slotButtons)
        b.Render(px, py);
}

// Nothing is drawn while the notice time is 0. Other regions print the clock text alone. Region 2
// sets the clock as the B argument for message 842 and the minute text for message 843.
void CCharacterSelect::RenderTimePopup(int32_t px, int32_t py)
{
    const uint32_t remaining = ThePlayerData->TimedNoticeSeconds;
    if (remaining == 0)
        return;
    timePopup.Draw(float(px + 2), float(py - 90));
    const std::string clock = ClockText(remaining);
    if (ServiceRegion != kMinuteRegion)
    {
        TheRenderer.DrawTextF(px + 90, py - 53, kPanelWhite, 0, "%s", clock.c_str());
        return;
    }
    SetMsgArg(MsgArgB, clock.c_str());
    TheRenderer.DrawTextF(px + 50, py - 58, kPanelWhite, 0, "%s", GetMsg(842));
    // No message sets the second counter of this region yet: it reads 0 until one does.
    const uint32_t secondCounter = 0;
    SetMsgArg(MsgArgB, MinuteText(secondCounter).c_str());
    TheRenderer.DrawTextF(px + 50, py - 30, kPanelWhite, 0, "%s", GetMsg(843));
}

void CCharacterSelect::RenderPanelTexts(int32_t px, int32_t py)
{
    // No text is drawn without the network object or with selectedSlot outside 0 to kSlotCount -
    // 1, for example -1 after a deletion.
    const CHARACTER_SLOT* slot = TheNetWork && selectedSlot >= 0 && selectedSlot < kSlotCount
                                     ? &TheNetWork->CharacterSlots[selectedSlot]
                                     : nullptr;
    if (!slot)
        return;
    // The name may fill every byte of the field without a terminator, so its length is bounded by
    // the field size.
    const std::string name(slot->Name, strnlen(slot->Name, sizeof slot->Name));
    // Centred on an estimate of 6 pixels a byte, also for double-byte names.
    TheRenderer.DrawTextF(px + 126 - int32_t(name.size()) * 6 / 2, py + 40, kPanelWhite, 0, "%s",
                          name.c_str());
    TheRenderer.DrawTextF(px + 31, py + 73, kPanelWhite, 0, "%s : %d", GetMsg(5065), int(slot->Level));
    const uint8_t faction = ThePlayerData->Faction;
    const int32_t classMessage = ClassMessage(faction, slot->Class);
    const int32_t modeMessage = ModeMessage(slot->GrowType);
    // GetMsg's five rotating buffers: each caption is copied before the next call.
    const std::string classLabel = GetMsg(5066);
    TheRenderer.DrawTextF(px + 31, py + 91, kPanelWhite, 0, "%s : %s", classLabel.c_str(),
                          classMessage ? GetMsg(classMessage) : "");
    const std::string modeLabel = GetMsg(5067);
    TheRenderer.DrawTextF(px + 31, py + 109, kPanelWhite, 0, "%s : %s", modeLabel.c_str(),
                          modeMessage ? GetMsg(modeMessage) : "");
    char mapName[64];
    CPlayerData::GetMapName(mapName, sizeof mapName, slot->Map);
    TheRenderer.DrawTextF(px + 31, py + 127, kPanelWhite, 0, "%s : %s", GetMsg(5075), mapName);
}

// The name entry is hidden while a general message box is open. In the confirmation step only the
// box is drawn, without the text field.
void CCharacterSelect::RenderNewName()
{
    if (!renameBox || messageBox)
        return;
    renameBox->Render();
    if (renameConfirmStep)
        return;
    loginui::DrawNameField(newName, ScreenWidth / 2 - 72, ScreenHeight / 2 - 36, nameEntryActive != 0,
                           {loginui::kJapaneseLanguage, loginui::kKoreanLanguage});
}
