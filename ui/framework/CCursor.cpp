/*
 * Holds the single cursor object and builds the seven arrow cursors in memory, tinting each one's
 * fill. Each frame, Update copies the polled mouse position, picks what lies under the mouse
 * through CursorWorld to choose a mode, and shows that mode's cursor. DrawTargetName projects the
 * hovered monster's head to the screen and draws its name there. It keeps one text texture,
 * rebuilt only when the name changes. DrawTargetNameOnce and Update share nameFree: once the name
 * step has run, nameFree stays 0 and Update skips picking.
 */
#include "ui/framework/CCursor.h"

#include <cstring>

#include "gamedata/CPlayerData.h"
#include "platform/text/TextCodec.h"
#include "platform/window/ImageCursor.h"
#include "render/CRenderer.h"
#include "render/CTextTextureBuilder.h"
#include "shell/SysMsg.h"
#include "ui/framework/CursorMode.h"
#include "ui/framework/ICursorWorld.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"

// constinit builds the object during compile-time initialisation, so other globals can use
// TheCursor before any constructor runs.
constinit CCursor TheCursor;
uint8_t& CursorMode = TheCursor.mode;
// Update and DrawTargetName dereference this without a check, so it must be set before either one
// runs.
ICursorWorld* CursorWorld = nullptr;

namespace
{

constexpr int32_t kUnknownMonsterMessage = 5009;
constexpr uint32_t kUnknownMonsterColour = 0xFF00FF00;
constexpr uint32_t kTargetKindMonster = 0;

// The seven cursors: one arrow, its fill telling what a click does (normal, attack, pick up,
// repair, sell, talk, spare).
constexpr uint32_t kFills[CCursor::kCursorCount] = {0xFFFFFFFF, 0xFFE03020, 0xFFF0D020, 0xFFF09020,
                                                    0xFF40C040, 0xFF40C0E0, 0xFFA0A0A0};
constexpr int kSide = 32;

// An arrow with its tip at (0, 0): the fill inside a one-pixel black outline.
std::array<uint32_t, kSide * kSide> ArrowImage(uint32_t fill)
{
    std::array<uint32_t, kSide * kSide> image{};
    auto inside = [](int x, int y)
    {
        if (y < 0 || y >= 20 || x < 0)
            return false;
        if (y < 14)
            return x <= y * 2 / 3;
        // From row 14 the outline narrows to a tail. At y = 16, the limits are 13 - 8 = 5, 16 * 2
        // / 3 = 10 and (16 - 14) / 2 + 1 = 2, so x runs from 2 to 5.
        return x <= 13 - y / 2 && x <= y * 2 / 3 && x >= (y - 14) / 2 + 1;
    };
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            if (!inside(x, y))
                continue;
            // A pixel is drawn black when any of its four neighbours lies outside the shape, which
            // gives the one-pixel outline. Pixels outside the shape stay 0, which is fully
            // transparent.
            const bool edge =
                !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            image[size_t(y * kSide + x)] = edge ? 0xFF000000 : fill;
        }
    return image;
}

} // namespace

CCursor::~CCursor()
{
    ReleaseTextures();
    FreeCursors();
}

int32_t CCursor::LoadCursors()
{
    // Only empty slots are filled, so calling this again keeps the cursors that already exist.
    // After FreeCursors has emptied the slots, it builds them all again.
    for (int32_t i = 0; i < kCursorCount; ++i)
        if (!cursors[size_t(i)])
        {
            const auto image = ArrowImage(kFills[i]);
            cursors[size_t(i)] = platform::window::CreateImageCursor(image.data(), kSide, kSide, 0, 0);
        }
    return 1;
}

void CCursor::FreeCursors()
{
    for (platform::window::ImageCursor*& c : cursors)
    {
        platform::window::DestroyImageCursor(c);
        c = nullptr;
    }
}

// Modes 0 and 3 share the same image.
int32_t CCursor::CursorForMode(uint8_t m)
{
    switch (m)
    {
    case 0:
    case 3:
        return 174;
    case 1:
        return 175;
    case 2:
        return 176;
    case 4:
        return 177;
    case 5:
        return 179;
    case 6:
        return 178;
    case 7:
        return 180;
    default:
        return -1;
    }
}

void CCursor::Update()
{
    // The input object polls the mouse; the cursor keeps the position every window reads.
    const UiMouseState mouse = UiMouse();
    mouseX = mouse.x;
    mouseY = mouse.y;
    if (nameFree == 0)
        return; // a tooltip was drawn last frame: no picking under it
    // Picking happens only in mode 0, and only when PickMonster reports a result. The checks run
    // in order: an item under the mouse wins over a monster, and a monster wins over an NPC. When
    // nothing is found, mode stays 0.
    if (mode == 0 && CursorWorld->PickMonster(hoveredMonsterId))
    {
        if (CursorWorld->PickItem() != -1)
            mode = 2;
        else if (hoveredMonsterId != -1)
            mode = 1;
        else if (CursorWorld->PickNpc() != -1)
            mode = 5;
    }
    const int32_t resource = CursorForMode(mode);
    // The resource number minus kFirstCursor gives the slot index. For example, mode 5 gives 179
    // and slot 5, and mode 6 gives 178 and slot 4.
    if (resource >= 0)
        platform::window::SetImageCursor(cursors[size_t(resource - kFirstCursor)]);
}

int32_t CCursor::IsInRect(int32_t left, int32_t right, int32_t top, int32_t bottom) const
{
    // Reads the mouse fresh instead of using the mouseX and mouseY stored by Update.
    const UiMouseState mouse = UiMouse();
    return left <= mouse.x && mouse.x <= right && top <= mouse.y && mouse.y <= bottom ? 1 : 0;
}

void CCursor::ReleaseTextures()
{
    if (!nameTexture)
        return;
    if (nameTexture->texture)
        nameTexture->texture->Release();
    delete nameTexture;
    nameTexture = nullptr;
    // Clearing the stored name makes the next DrawTargetName build a new texture.
    lastName[0] = 0;
}

void CCursor::DrawTargetNameOnce()
{
    if (nameFree == 1)
        DrawTargetName();
    nameFree = 0;
}

void CCursor::DrawTargetName()
{
    uint32_t selected = 0;
    if (hoveredMonsterId == -1 || !CursorWorld->OwnSelectedTarget(selected) || !ShowMonsterNames)
        return;
    // When the hovered monster is the player's selected monster target, no name is drawn here.
    if (ThePlayerData->TargetKind == kTargetKindMonster && uint32_t(hoveredMonsterId) == selected)
        return;
    float position[3] = {};
    int32_t monsterId = -1;
    float height = 0.0f; // the name sits on the monster's head
    if (!CursorWorld->MonsterPlace(uint32_t(hoveredMonsterId), position, monsterId, height))
        return;

    const char* name = GetMsg(kUnknownMonsterMessage);
    uint32_t colour = kUnknownMonsterColour;
    // GetMonsterInfo takes a 16-bit id, so ids outside 0..0xFFFF skip the lookup. In that case the
    // name and colour stay the unknown-monster defaults.
    const MONSTER_INFO* info = monsterId >= 0 && monsterId <= 0xFFFF
                                   ? ThePlayerData->GameTables.GetMonsterInfo(uint16_t(monsterId))
                                   : nullptr;
    if (info)
    {
        name = info->Name ? info->Name : "";
        colour = ThePlayerData->GetLevelDiffColor(info->Value0); // the record's level
    }

    GfxVector3 anchor{position[0], position[1] + height, position[2]};
    GfxVector3 screen{};
    TheRenderer.Project(&screen, &anchor);

    CTextTextureBuilder* builder = TheRenderer.textTextureBuilder.get();
    if (!builder || !TheRenderer.Device())
        return;
    // Names come from the data: kept bounded and whole characters, and compared as kept.
    char bounded[kNameSize];
    // The name is copied into a bounded buffer first. The cache check below compares against this
    // copy, so a long name matches its own earlier truncated copy.
    platform::text::CopyToField(bounded, name, platform::text::RegionCodePage());
    if (!nameTexture || std::strcmp(bounded, lastName) != 0)
    {
        ReleaseTextures();
        nameTexture = builder->Create(bounded);
        nameHalfWidth = builder->GetTextWidth(bounded) / 2;
        std::memcpy(lastName, bounded, kNameSize);
    }
    if (!nameTexture)
        return;

    GfxDevice* d = TheRenderer.Device();
    // clang-format off
    const GfxStageState stageStates[] = {GFX_TSS_COLOROP, GFX_TSS_COLORARG1, GFX_TSS_COLORARG2,
                                         GFX_TSS_ALPHAOP, GFX_TSS_ALPHAARG1, GFX_TSS_ALPHAARG2};
    const GfxSamplerState samplerStates[] = {GFX_SAMP_MINFILTER, GFX_SAMP_MAGFILTER, GFX_SAMP_ADDRESSU,
                                             GFX_SAMP_ADDRESSV};
    // clang-format on
    uint32_t savedStage[std::size(stageStates)], savedSampler[std::size(samplerStates)];
    // The stage and sampler states that the text draw may change are saved first.
    for (size_t i = 0; i < std::size(stageStates); ++i)
        savedStage[i] = d->GetTextureStageState(0, stageStates[i]);
    for (size_t i = 0; i < std::size(samplerStates); ++i)
        savedSampler[i] = d->GetSamplerState(0, samplerStates[i]);

    builder->Draw(nameTexture, screen.x - float(nameHalfWidth), screen.y, screen.z, colour);

    for (size_t i = 0; i < std::size(stageStates); ++i)
        d->SetTextureStageState(0, stageStates[i], savedStage[i]);
    for (size_t i = 0; i < std::size(samplerStates); ++i)
        d->SetSamplerState(0, samplerStates[i], savedSampler[i]);
    // The six stage states restored above are overwritten here with a modulate setup and alpha
    // blending, so only the four sampler states keep their saved values. Begin2D then leaves the
    // device ready for the 2D drawing that follows.
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_CURRENT);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    TheRenderer.Begin2D();
}
