/*
 * Lets the player choose a new hair, face and height, and optionally a new sex, by changing the
 * own character in the world directly and showing it as a head close-up. The constructor records
 * which character it took and removes its helmet. SetOriginalAppearance supplies the look that the
 * destructor writes back, together with the helmet, whenever that same character is still present.
 * Process reacts to at most one look button per frame and steps the arrows through model lists
 * that ModelCount loads on demand. On OK it opens a confirmation box whose yes sends the change
 * with the pending item's bag and slot. Render draws the background and buttons, then the head
 * under a scissor rectangle, then the confirmation.
 */
#include "ui/sheets/CCharacterChgSex.h"

#include <algorithm>

#include "actors/CCharacter.h"
#include "actors/CCharacterModelSets.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/gfx/GfxMath.h"
#include "platform/gfx/GfxStageModulate.h"
#include "render/CRenderer.h"
#include "render/KeptTransforms.h"
#include "shell/ConfigIni.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "world/CWorldMgr.h"

namespace
{

// The equipment position whose item is taken off while the window is open and put back by the
// destructor.
constexpr int32_t kLookHelmetPosition = 0;
constexpr int32_t kFacePart = 4, kHairPart = 5;
// Height steps wrap inside 0 to 4.
constexpr int32_t kLookHeights = 5;
constexpr int32_t kItemGoneMessage = 239, kConfirmMessage = 836, kLookRefusalType = 17;
// The head view's scissor, window-relative: x from 15 to 240, from the window's top (the screen's
// when the window reaches above it) to y = 227, so that a tall head stays inside the window.
constexpr int32_t kHeadLeft = 15, kHeadRight = 240, kHeadBottom = 227;
// The depth the head is placed at inside the projection's 1 to 400 range.
constexpr float kHeadDepth = 150.0f, kHeadFar = 400.0f;

// Five states of one texture cell each (u from, u to, v from, v to).
using UvCell = std::array<float, 4>;
// Copies five cells of four values into the button's flat table, so state s fills entries s * 4 to
// s * 4 + 3.
CButton::UvTable StateCells(const std::array<UvCell, 5>& cells)
{
    CButton::UvTable uv{};
    for (size_t s = 0; s < 5; ++s)
        for (size_t i = 0; i < 4; ++i)
            uv[s * 4 + i] = cells[s][i];
    return uv;
}

// The creation screen's arrows: one half of the texture, its quarter-height rows by state.
CButton::UvTable ArrowHalf(float u0, float u1)
{
    // States 2 and 3 share the third row. Example: state 4 gets v 0.75 to 1.0, while states 2 and
    // 3 both get 0.5 to 0.75.
    const int rows[5] = {0, 1, 2, 2, 3};
    std::array<UvCell, 5> cells{};
    for (size_t s = 0; s < 5; ++s)
        cells[s] = {u0, u1, 0.25f * float(rows[s]), 0.25f * float(rows[s] + 1)};
    return StateCells(cells);
}

} // namespace

CCharacterChgSex::CCharacterChgSex(bool withSex) : sexChoice(withSex)
{
    // The window sits a twelfth of the screen in from the left and 300 pixels above the middle. On
    // a 600-pixel-high screen y is 0, and a lower screen puts it above the top, which the head
    // scissor allows for.
    x = ScreenWidth / 12;
    y = ScreenHeight / 2 - 300;
    width = kWidth;
    height = kHeight;
    visible = 1;
    if (CCharacter* own = OwnCharacter())
    {
        // Only done when the own character exists. Without one, takenId stays 0, so Process closes
        // at once and the destructor restores nothing.
        takenId = own->Id;
        savedHelmet = own->ItemType[kLookHelmetPosition];
        own->ItemType[kLookHelmetPosition] = 0;
        own->RebuildParts();
    }
    background.Load("data/interface", "ch_face.tga", 256.0f, 512.0f);

    const CButton::UvTable closeStates = CButton::QuarterColumns({0, 1, 2, -1, -1}, 0.0f, 1.0f);
    buttons[ButtonClose].Create(x, y, 229, 1, 32, 32, 22, 22, nullptr, "talk1_close_button.tga", 1,
                                closeStates, nullptr);
    buttons[ButtonOk].Create(x, y, 37, 447, 128, 32, 67, 27, nullptr, "ok_button.tga", 1,
                             uihelpers::FourRowStrip(), nullptr);
    buttons[ButtonCancel].Create(x, y, 150, 447, 128, 32, 67, 27, nullptr, "cancel_button.tga", 1,
                                 uihelpers::FourRowStrip(), nullptr);
    buttons[ButtonSex0].Create(x, y, 70, 273, 128, 32, 68, 22, nullptr, "create_sex_button.tga", 1,
                               CButton::QuarterColumns({0, 1, 2, 3, 2}, 0.0f, 0.5f), nullptr);
    buttons[ButtonSex1].Create(x, y, 148, 273, 128, 32, 68, 22, nullptr, "create_sex_button.tga", 1,
                               CButton::QuarterColumns({0, 1, 2, 3, 2}, 0.5f, 1.0f), nullptr);
    // Rows of hair, face and height arrows. Row r's previous button is ButtonHairPrevious + 2r and
    // its next button is the one after it, which holds only while the enum keeps this order.
    const int32_t arrowY[3] = {319, 352, 386};
    for (int32_t row = 0; row < 3; ++row)
    {
        buttons[size_t(ButtonHairPrevious + row * 2)].Create(x, y, 97, arrowY[row], 32, 32, 23, 23, nullptr,
                                                             "market_button.tga", 1, ArrowHalf(0.0f, 0.5f),
                                                             nullptr);
        buttons[size_t(ButtonHairNext + row * 2)].Create(x, y, 189, arrowY[row], 32, 32, 23, 23, nullptr,
                                                         "market_button.tga", 1, ArrowHalf(0.5f, 1.0f),
                                                         nullptr);
    }
    const CCharacter* own = OwnCharacter();
    const uint8_t sex = own ? own->Sex : 0;
    buttons[ButtonSex0].SetSelected(sex == 0);
    buttons[ButtonSex1].SetSelected(sex == 1);
    // Without the sex choice both sex buttons are disabled, though they still mark the current
    // sex.
    buttons[ButtonSex0].Enable(sexChoice);
    buttons[ButtonSex1].Enable(sexChoice);
}

CCharacterChgSex::~CCharacterChgSex()
{
    for (CButton& b : buttons)
        b.ReleaseSprites();
    background.Release();
    CCharacter* own = OwnCharacter();
    // Restores nothing when the character is gone or a different one now holds the own id.
    if (!own || takenId == 0 || own->Id != takenId)
        return;
    // Writes back the values given to SetOriginalAppearance (zeros if it was never called) and the
    // saved helmet, then rebuilds the parts.
    own->Hair = originalHair;
    own->Face = originalFace;
    own->BodySize = originalHeight;
    own->Sex = originalSex;
    own->ItemType[kLookHelmetPosition] = savedHelmet;
    own->RebuildParts();
}

void CCharacterChgSex::SetOriginalAppearance(uint8_t hair, uint8_t face, uint8_t heightByte, uint8_t sex)
{
    originalHair = hair;
    originalFace = face;
    originalHeight = heightByte;
    originalSex = sex;
}

CCharacter* CCharacterChgSex::OwnCharacter()
{
    if (!TheWorldMgr)
        return nullptr;
    return TheWorldMgr->GetCharacter(ThePlayerData->OwnId);
}

int32_t CCharacterChgSex::ModelCount(CCharacter& c, int32_t part)
{
    // A null list means there are no models for this combination, which gives 0.
    CCharListData* list = CharacterModels().Body(c.Race, c.Sex, part, c.JobGroup);
    if (!list)
        return 0;
    if (!list->loaded)
        list->LoadPart(c.Race, c.Sex, c.JobGroup, part);
    return list->entryCount > 0 ? list->entryCount : 0;
}

void CCharacterChgSex::StepIndex(int32_t& index, int32_t step, int32_t count)
{
    // Without models the choice stays as it is (no wrap into -1).
    if (count <= 0)
        return;
    // Adding count before the second modulo keeps the result non-negative for a negative step.
    // Example: index 0, step -1 and count 5 give (-1 % 5 + 5) % 5 = 4, and index 4 with step 1
    // gives 0.
    index = ((index + step) % count + count) % count;
}

void CCharacterChgSex::ChooseSex(CCharacter& own, uint8_t sex)
{
    buttons[ButtonSex0].SetSelected(sex == 0);
    buttons[ButtonSex1].SetSelected(sex == 1);
    own.Sex = sex;
    // The parts are rebuilt from the stored hair and face: a choice made before is undone.
    own.RebuildParts();
}

int32_t CCharacterChgSex::Process()
{
    CCharacter* own = OwnCharacter();
    // Without the character it took there is nothing to change, so the window asks to close.
    if (!own || takenId == 0)
        return 2;
    if (buttons[ButtonCancel].Update(x, y) || buttons[ButtonClose].Update(x, y))
        return 2;
    if (buttons[ButtonOk].Update(x, y))
    {
        const CPlayerData& pd = *ThePlayerData;
        const uint8_t bag = pd.PendingItemBag, slot = pd.PendingItemSlot;
        // The item that grants the change must still be in the pending bag slot. If the bag or
        // slot is out of range or the slot is empty, the refusal message is printed and the window
        // closes.
        if (bag >= BagCount || slot >= BagSlotCount || pd.Bags[bag][slot].TypeId == 0)
        {
            uihelpers::PrintSystemMessage(kItemGoneMessage, kLookRefusalType);
            return 2;
        }
        // Answers 1 at once; the confirmation's own Process first runs on the next frame.
        confirmation =
            uihelpers::Make<CMessageBox>(1, uint8_t(255), uint8_t(255), uint8_t(0), GetMsg(kConfirmMessage));
        return 1;
    }
    struct Arrow
    {
        ButtonId button;
        int32_t part, step;
    };
    // Hair and face arrows step the part index and update only that part; the loop stops at the
    // first pressed arrow.
    static constexpr Arrow kArrows[] = {{ButtonHairPrevious, kHairPart, -1},
                                        {ButtonHairNext, kHairPart, 1},
                                        {ButtonFacePrevious, kFacePart, -1},
                                        {ButtonFaceNext, kFacePart, 1}};
    bool acted = false;
    for (const Arrow& a : kArrows)
        if (buttons[size_t(a.button)].Update(x, y))
        {
            StepIndex(own->PartIndex[a.part], a.step, ModelCount(*own, a.part));
            own->UpdatePart(a.part);
            acted = true;
            break;
        }
    if (!acted && buttons[ButtonHeightPrevious].Update(x, y))
    {
        // Adding kLookHeights - 1 steps back without going below zero: BodySize 0 becomes 4 and 3
        // becomes 2.
        own->BodySize = uint8_t((own->BodySize + kLookHeights - 1) % kLookHeights);
        acted = true;
    }
    if (!acted && buttons[ButtonHeightNext].Update(x, y))
    {
        own->BodySize = uint8_t((own->BodySize + 1) % kLookHeights);
        acted = true;
    }
    if (!acted)
        for (const uint8_t sex : {uint8_t(0), uint8_t(1)})
        {
            CButton& b = buttons[size_t(sex == 0 ? ButtonSex0 : ButtonSex1)];
            // The selected button is skipped, so picking the current sex again neither rebuilds
            // the parts nor undoes a hair or face choice.
            if (!b.IsSelected() && b.Update(x, y))
            {
                ChooseSex(*own, sex);
                break;
            }
        }

    // The confirmation is handled after the look buttons, so those still work while it is open.
    // Answer 1 sends the current hair, face, height and sex, then answers 2, after which the
    // destructor puts the original look back.
    if (confirmation)
    {
        const int32_t answer = confirmation->Process();
        if (answer == 1)
        {
            const CPlayerData& pd = *ThePlayerData;
            SendChar_ChangeLook(pd.PendingItemBag, pd.PendingItemSlot, uint8_t(own->PartIndex[kHairPart]),
                                uint8_t(own->PartIndex[kFacePart]), own->BodySize, own->Sex);
            return 2;
        }
        // Answer 2 drops the box and keeps the window open; any other answer keeps the box, and
        // the window answers 1.
        if (answer == 2)
            confirmation.reset();
        return 1;
    }
    if (DragMove())
        return 1;
    // A fresh press anywhere answers 1 while the window is open.
    return UiMouse().FreshPress() ? 1 : 0;
}

CCharacterChgSex::HeadView CCharacterChgSex::HeadViewOf(int32_t race, int32_t sex, int32_t windowX,
                                                        int32_t windowY)
{
    // a is the window's top in bottom-up screen y. By default the head sits 900 (sex 1) or 930
    // (otherwise) below it, at window x + 125, with scale 500; races 0, 2 and 3 change parts of
    // this. Example: ScreenHeight 768, windowY 84, race 3 and sex 0 give a = 684, py = -246, px =
    // windowX + 135 and scale 430.
    const float a = float(ScreenHeight - windowY);
    float px = float(windowX + 125), scale = 500.0f;
    float py = a - (sex == 1 ? 900.0f : 930.0f);
    switch (race)
    {
    case 0:
        px = float(windowX + 150);
        break;
    case 2:
        py = a - (sex == 1 ? 880.0f : 910.0f);
        break;
    case 3:
        px = float(windowX + 105 + (sex == 0 ? 30 : 0));
        py = a - (sex == 1 ? 880.0f : 930.0f);
        scale = 430.0f;
        break;
    default:
        break;
    }
    HeadView v;
    v.projection =
        MatrixOrthoOffCenterLH(0.0f, float(ScreenWidth), 0.0f, float(ScreenHeight), 1.0f, kHeadFar);
    v.view = MatrixTranslation(px, py, kHeadDepth);
    v.world = MatrixScaling(scale, scale, scale);
    return v;
}

void CCharacterChgSex::RenderHeadView()
{
    CCharacter* own = OwnCharacter();
    GfxDevice* d = TheRenderer.Device();
    if (!own || !d)
        return;
    const HeadView v = HeadViewOf(own->Race, own->Sex, x, y);
    // The transforms are set between Begin3D and Begin2D, and the kept block ends before Begin2D.
    TheRenderer.Begin3D();
    {
        KeptTransforms kept;
        TheRenderer.projection = v.projection;
        d->SetTransform(GFX_TS_PROJECTION, v.projection);
        TheRenderer.SetViewMatrix(v.view);
        TheRenderer.SetWorld(v.world);
        own->RenderPreview(&v.world);
    }
    TheRenderer.Begin2D();
}

void CCharacterChgSex::Render()
{
    if (!visible)
        return;
    GfxDevice* d = TheRenderer.Device();
    if (d)
    {
        // Fog off and alpha blending on for the 2D quads, which are then modulated by their tint.
        d->SetRenderState(GFX_RS_FOGENABLE, 0);
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
        GfxStageModulate(*d, 0);
    }
    background.Draw(float(x), float(y));
    for (CButton& b : buttons)
        b.Render(x, y);
    if (d)
    {
        d->SetScissorRect(GfxRect{x + kHeadLeft, std::max(y, 0), x + kHeadRight, y + kHeadBottom});
        // The scissor is on only around the head pass and is turned off before the confirmation
        // draws, so the box is not clipped.
        d->SetRenderState(GFX_RS_SCISSORTESTENABLE, 1);
        RenderHeadView();
        d->SetRenderState(GFX_RS_SCISSORTESTENABLE, 0);
    }
    if (confirmation)
        confirmation->Render();
}
