/*
 * Decides and draws the overhead labels: NPC names, body names, character names with party,
 * kill-rank and target marks, guild lines and shop plates, the selected monster's name, the area
 * tip and the tactics-zone walls. The worldlabels functions hold the rules (colours, head heights,
 * ranks, offsets), and worldlabelsteps holds the passes that CWorldMgr::RenderLabels runs in a
 * fixed order. Each pass projects a head point to whole screen pixels, restores the device
 * transforms with SavedTransforms and builds text textures lazily, caching them on the entity. On
 * the water pass text and icons are skipped, but the zone walls are still drawn.
 */
#include "world/WorldLabels.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "actors/NamePlate.h"
#include "actors/models/CMonsterModel.h"
#include "gamedata/CPlayerData.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "world/CWorldMgr.h"
#include "world/IWorldInterface.h"
#include "world/TacticsZone.h"
#include "world/WorldRender.h"

namespace worldlabels
{

// clang-format off
constexpr uint32_t kKillRankThresholds[kKillRankCount] = {
    1, 50, 300, 1000, 5000, 10000, 20000, 30000, 40000, 50000, 70000, 90000, 110000, 130000, 150000,
    200000, 250000, 300000, 350000, 400000, 450000, 500000, 550000, 600000, 650000, 700000, 750000,
    800000, 850000, 900000, 1000000};
// clang-format on

constexpr int32_t kFirstRoleText = 5290; // state codes 4..6: transformed into an NPC model
constexpr uint8_t kHelmetSlot = 0;

// All 31 thresholds are scanned and the last one reached is kept; because they ascend, that is the
// highest. 1200 kills reach 1000 but not 5000, giving rank 3, while 0 kills and 1 kill both give
// rank 0.
int32_t KillRankIndex(uint32_t kills)
{
    int32_t rank = 0;
    for (int32_t i = 0; i < kKillRankCount; ++i)
        if (kills >= kKillRankThresholds[i])
            rank = i;
    return rank;
}

SheetCell KillRankCell(int32_t rank)
{
    // Ranks 0 to 15 take the left half of the sheet and 16 to 30 the right. Rank 3 gives u 0 to
    // 0.5 and v 0.1875 to 0.25; rank 20 gives u 0.5 to 1 and v 1.25 to 1.3125.
    const float u = rank < 16 ? 0.0f : 0.5f;
    return {u, u + 0.5f, float(rank) / 16.0f, float(rank + 1) / 16.0f};
}

bool IsDuelEnemy(const CCharacter& c)
{
    if (!TheWorldMgr)
        return false;
    const DuelRecord& duel = TheWorldMgr->Duel;
    const bool opponent = duel.Stage >= 1 && c.Id == duel.OpponentId;
    const bool guildEnemy = duel.GuildStage >= 1 && c.GuildId == duel.DuelGuildId && c.GuildDuelMark;
    return opponent || guildEnemy;
}

bool CharacterLabelShown(const CCharacter& c, uint8_t ownFaction)
{
    // Fade must be exactly 1.0, so a character still fading shows no label and no chat balloon.
    if (!c.Visible || c.Fade != 1.0f)
        return false;
    return !c.Stealth || (c.Faction == ownFaction && !c.IsGameMaster && !IsDuelEnemy(c));
}

namespace
{

bool IsPartyMember(uint32_t id)
{
    if (!ThePlayerData->InParty)
        return false;
    CVector<PARTY_DATA>& members = ThePlayerData->PartyMembers;
    for (int32_t i = 0; i < members.GetCount(); ++i)
        if (const PARTY_DATA* m = members.GetAt(i); m && m->CharId == id)
            return true;
    return false;
}

bool WearsColourHelmet(const CCharacter& c)
{
    const uint8_t type = c.ItemType[kHelmetSlot], id = c.ItemTypeId[kHelmetSlot];
    // Needs the feature, helmet slot type 16 or 31, and a type id of 253 or more.
    return FeatureDefined(Feature::HelmetColour) && (type == 16 || type == 31) && id >= 253;
}

} // namespace

// Precedence, last write wins: role text for state codes 4 to 6 skips the faction rules; otherwise
// a game master is blue, a party member green, and an undisguised other-faction character red over
// green. A duel enemy is red even as a game master. The orange helmet rule comes last and
// overrides everything, role text included. State code 5 reads message 5291. Bodies pass
// characterRules false and never get role text, party green or orange.
NameStyle CharacterNameStyle(const CCharacter& c, bool characterRules)
{
    NameStyle style{c.Name, kWhite, false};
    if (characterRules && c.StateCode >= 4 && c.StateCode <= 6)
        style = {GetMsg(kFirstRoleText + c.StateCode - 4), kYellow, true};
    else
    {
        const uint8_t ownFaction = ThePlayerData->Faction;
        if (c.IsGameMaster)
            style.colour = kBlue;
        else
        {
            if (characterRules && IsPartyMember(c.Id))
                style.colour = kGreen;
            if (!c.Disguise && c.Faction != ownFaction)
                style.colour = kRed;
        }
        if (IsDuelEnemy(c))
            style.colour = kRed;
    }
    if (characterRules && WearsColourHelmet(c))
        style.colour = kOrange;
    return style;
}

// Standing race 1: position plus 1.3 minus 0.2, so 1.1 above. Dead race 3: 0.6 above. A vehicle
// replaces the height, the driver's vehicle then replaces that, and the 0.5 for VehicleKind is
// added after both replacements.
float LabelHeadHeight(const CCharacter& c, const CCharacter* driver)
{
    const bool lowered = c.ActionState == CharacterAction::Dead || c.ActionState == CharacterAction::Seated;
    float y = c.Position[1] + (lowered ? 0.6f : 1.3f);
    if (c.Race != 3)
        y -= 0.2f;
    if (c.VehicleModel && !c.VehicleAltPose)
        y = c.Position[1] - 0.9f + c.VehicleModel->Height;
    if (c.DriverId && driver && driver->VehicleModel)
        y = driver->Position[1] - 0.9f + driver->VehicleModel->Height;
    if (c.VehicleKind && !c.VehicleAltPose)
        y += 0.5f;
    return y;
}

// The own character in a party or union party reads the player data: leader when it is the party
// leader or its UnionRole is 0. Any other character maps its stored PartyMark, any value above 1
// counting as leader; so does the own character outside any party.
int32_t PartyMarkOf(const CCharacter& c, bool isOwn)
{
    if (isOwn && (ThePlayerData->InParty || ThePlayerData->InUnionParty))
    {
        const bool leads =
            ThePlayerData->PartyLeaderId == ThePlayerData->OwnId || ThePlayerData->UnionRole == 0;
        return leads ? 2 : 1;
    }
    return c.PartyMark == 0 ? 0 : c.PartyMark == 1 ? 1 : 2;
}

Brackets TargetBrackets(bool partyMark, bool kills)
{
    // The left bracket moves out 8 pixels for a party mark and 6 for kills, and the right one from
    // 7 to 30 with kills, clearing the icons DrawMarks places. With both marks the brackets sit at
    // -32 and +30.
    const int32_t left = partyMark ? (kills ? -32 : -26) : (kills ? -24 : -18);
    return {left, kills ? 30 : 7};
}

void ZoneWallHeights(const TACTICSZONE_INFO& zone, float& bottom, float& top)
{
    bottom = top = 0.0f;
    if (zone.heightFlag == 0)
    {
        bottom = -100.0f;
        top = 500.0f;
    }
    else if (zone.heightFlag == 1)
    {
        bottom = zone.yMin;
        top = zone.yMax;
    }
}

} // namespace worldlabels

// Named rather than anonymous: the folder builds in unity batches.
namespace worldlabelsteps
{

using namespace worldlabels;

// SelectedTarget value for no selection, the same value UpdateGuildDuel writes.
constexpr uint32_t kNoTarget = 0xFFFFFFFFu;
// Compared with ThePlayerData->TargetKind.
constexpr uint32_t kTargetMonster = 0, kTargetCharacter = 2, kTargetNpc = 3;
// A selected monster farther than this from the own character is deselected.
constexpr float kMonsterLabelRange = 100.0f;
// Guild records may arrive without a terminator: their leader names are read within this.
constexpr size_t kLeaderNameSize = 21;
constexpr size_t kShopTitleSize = 128;

// The device's projection, view and world transforms, put back when the label is done: the
// screen-space helpers and the text quads change them.
class SavedTransforms
{
public:
    // Transforms are read at construction and written back in the destructor; copying is deleted
    // so the restore happens once per label.
    explicit SavedTransforms(GfxDevice& d) : m_device(d)
    {
        d.GetTransform(GFX_TS_PROJECTION, &m_projection);
        d.GetTransform(GFX_TS_VIEW, &m_view);
        d.GetTransform(GFX_TS_WORLD, &m_world);
    }
    ~SavedTransforms()
    {
        m_device.SetTransform(GFX_TS_PROJECTION, m_projection);
        m_device.SetTransform(GFX_TS_VIEW, m_view);
        m_device.SetTransform(GFX_TS_WORLD, m_world);
    }
    SavedTransforms(const SavedTransforms&) = delete;
    SavedTransforms& operator=(const SavedTransforms&) = delete;

private:
    GfxDevice& m_device;
    GfxMatrix m_projection, m_view, m_world;
};

struct ScreenPoint
{
    int32_t x, y;
    float z;
};

// A projected coordinate as a whole pixel. A head far away or near the eye's plane projects to any
// float, not a number among them: it is held a million pixels beyond the screen, where the label's
// offsets still add up inside the int range and nothing is drawn.
int32_t ScreenPixel(float v)
{
    // NaN also fails this test and lands at the negative far pixel. In range, the value is
    // truncated toward zero, so -2.7 gives -2.
    constexpr float kFarPixel = 1.0e6f;
    if (!(v > -kFarPixel))
        return -int32_t(kFarPixel);
    if (v > kFarPixel)
        return int32_t(kFarPixel);
    return int32_t(v);
}

ScreenPoint ProjectPoint(float x, float y, float z)
{
    const GfxVector3 in(x, y, z);
    GfxVector3 out{};
    TheRenderer.Project(&out, &in);
    // z is passed through unchanged as the depth for the depth-tested draws.
    return {ScreenPixel(out.x), ScreenPixel(out.y), out.z};
}

CTextTextureBuilder* Builder()
{
    // May be null; every caller checks it, and HalfWidthOf gives 0 without it.
    return TheRenderer.textTextureBuilder.get();
}

int32_t HalfWidthOf(const char* text)
{
    CTextTextureBuilder* builder = Builder();
    return builder ? int32_t(float(builder->GetTextWidth(text)) * 0.5f) : 0;
}

void DrawLabelText(TextTexture* text, int32_t x, int32_t y, float z, GfxColour colour)
{
    if (CTextTextureBuilder* builder = Builder())
        builder->Draw(text, float(x), float(y), z, colour);
}

// Element mark 0 on both sides of a name, as around a selected target.
void DrawIconPair(CImageQuad& icon, const ScreenPoint& p, int32_t left, int32_t right)
{
    // Both icons sit 3 pixels above the text's y at the label's depth.
    icon.DrawDepth(float(left), float(p.y - 3), p.z);
    icon.DrawDepth(float(right), float(p.y - 3), p.z);
}

uint32_t SelectedOf(const CCharacter* own, uint32_t targetKind)
{
    // Kind mismatch yields no target, so an id from another list never matches.
    if (!own || ThePlayerData->TargetKind != targetKind)
        return kNoTarget;
    return own->SelectedTarget;
}

void RenderNpcNames(CWorldMgr& w, bool waterPass)
{
    if (waterPass)
        return;
    // NPC names are built once from Name and then reused; only visible, fully faded-in NPCs whose
    // model, if they have one, is ready get a label.
    const uint32_t selected = SelectedOf(w.OwnCharacter, kTargetNpc);
    for (w.Npcs().First(); !w.Npcs().AtEnd(); w.Npcs().Next())
    {
        CNpc* n = w.Npcs().Current();
        if (!n || !n->Visible || n->Fade != 1.0f || (n->HasModel && !(n->Model() && n->Model()->IsReady())))
            continue;
        GfxDevice& d = *TheRenderer.Device();
        SavedTransforms saved(d);
        // Raised by the NPC height only for projection and RenderName, and lowered again at the
        // end of the iteration; the two changes must stay paired.
        n->Position[1] += n->Height;
        const ScreenPoint p = ProjectPoint(n->Position[0], n->Position[1], n->Position[2]);
        if (!n->NameLabel && Builder())
        {
            n->NameLabel = Builder()->Create(n->Name);
            n->NameLabelHalfWidth = HalfWidthOf(n->Name);
        }
        n->RenderName();
        const int32_t half = n->NameLabelHalfWidth;
        if (selected == n->WorldId)
            DrawIconPair(w.ElementIcons[0], p, p.x - half - 17, p.x + half + 1);
        DrawLabelText(n->NameLabel, p.x - half, p.y, p.z, kYellow);
        n->Position[1] -= n->Height;
    }
}

// The name texture of a character or body: rebuilt whenever its text changed. True when it was
// rebuilt.
bool RefreshNameTexture(CCharacter& c, const char* text)
{
    // Compared over the first NameSize bytes. The old texture is dropped before the builder is
    // checked, so with no builder the character is left with no texture and false is returned.
    if (c.NameTexture.Texture && std::strncmp(c.NameTextureOf, text, CCharacter::NameSize) == 0)
        return false;
    c.NameTexture.Texture.reset();
    c.NameTexture.HalfWidth = 0.0f;
    CTextTextureBuilder* builder = Builder();
    if (!builder)
        return false;
    c.NameTexture.Texture.reset(builder->Create(text));
    c.NameTexture.HalfWidth = float(HalfWidthOf(text));
    c.SetNameTextureOf(text);
    return true;
}

// True when the whole text equals the leader name of any guild in the ranking.
bool IsGuildLeaderName(const char* text)
{
    CMap<uint32_t, GUILD_DATA2>& guilds = ThePlayerData->GuildRanking;
    const std::string_view name(text);
    for (guilds.First(); !guilds.AtEnd(); guilds.Next())
        if (const GUILD_DATA2* g = guilds.Current())
            if (std::string_view(g->SecondName, strnlen(g->SecondName, kLeaderNameSize)) == name)
                return true;
    return false;
}

void RenderBodyNames(CWorldMgr& w, bool waterPass)
{
    for (w.Bodies().First(); !w.Bodies().AtEnd(); w.Bodies().Next())
    {
        CCharacter* b = w.Bodies().Current();
        if (!b || !b->Visible)
            continue;
        // The same head point as a dead character in LabelHeadHeight, built without vehicles.
        // Projection runs before the water-pass and setting checks.
        const float y = b->Position[1] + 0.6f - (b->Race != 3 ? 0.2f : 0.0f);
        const ScreenPoint p = ProjectPoint(b->Position[0], y, b->Position[2]);
        if (waterPass || !ShowUserNames)
            continue;
        SavedTransforms saved(*TheRenderer.Device());
        const NameStyle style = CharacterNameStyle(*b, false);
        RefreshNameTexture(*b, style.text);
        DrawLabelText(b->NameTexture.Texture.get(), p.x - int32_t(b->NameTexture.HalfWidth), p.y, p.z,
                      style.colour);
    }
}

void DrawMarks(CWorldMgr& w, const CCharacter& c, bool isOwn, const ScreenPoint& p, int32_t half)
{
    // With kills, k is -6, so the party icon goes to x - half - 17 and, after k += 6, the kill
    // icon to x + half + 1; without kills the party icon goes to x - half - 11.
    int32_t k = c.KillCount ? -6 : 0;
    const int32_t mark = PartyMarkOf(c, isOwn);
    if (mark)
        (mark == 1 ? w.PartyMemberIcon : w.PartyLeaderIcon)
            .DrawDepth(float(p.x - half + k - 11), float(p.y - 3), p.z);
    k += 6;
    if (c.KillCount)
        w.DrawKillRankIcon(p.x + half + k + 1, p.y - 3, p.z, c.KillCount);
}

void DrawShopPlate(CCharacter& c, const ScreenPoint& p)
{
    // Closing the shop drops the plate, so a reopened shop rebuilds it from the current title;
    // while open it is built once.
    if (!c.ShopOpen)
    {
        c.ShopTexture.Texture.reset();
        return;
    }
    if (!c.ShopTexture.Texture)
    {
        // The title comes from the server: at most its field's bytes, never half a character.
        char title[kShopTitleSize];
        platform::text::CopyToField(title, c.ShopTitle);
        c.ShopTexture.Texture.reset(CreateNamePlate(title, c.Faction));
    }
    // Drawn 40 pixels above the name.
    DrawNamePlate(float(p.x), float(p.y - 40), p.z, kShopBox, kShopText, c.ShopTexture.Texture.get());
}

void RenderCharacterLabel(CWorldMgr& w, CCharacter& c, bool waterPass, uint32_t selected)
{
    const bool isOwn = &c == w.OwnCharacter;
    CCharacter* driver = c.DriverId ? w.Characters().Lookup(c.DriverId) : nullptr;
    const ScreenPoint raw = ProjectPoint(c.Position[0], LabelHeadHeight(c, driver), c.Position[2]);
    // A driven character's label is moved 15 pixels down the screen.
    const ScreenPoint p{raw.x, c.DriverId ? raw.y + 15 : raw.y, raw.z};
    // Taken before the early return, so the transforms are restored on every path.
    SavedTransforms saved(*TheRenderer.Device());
    if (waterPass || !(isOwn ? ShowMyName : ShowUserNames))
        return;
    const NameStyle style = CharacterNameStyle(c, true);
    // Leader names are checked only when the name texture was rebuilt. The mark is set here and
    // never cleared here.
    if (RefreshNameTexture(c, style.text) && IsGuildLeaderName(style.text))
        c.GuildMasterMark = 1;
    const int32_t half = int32_t(c.NameTexture.HalfWidth);
    // Role text hides the party and kill-rank marks.
    if (!style.roleText)
        DrawMarks(w, c, isOwn, p, half);
    if (selected == c.Id)
    {
        const Brackets b = TargetBrackets(PartyMarkOf(c, isOwn) != 0, c.KillCount != 0);
        DrawIconPair(w.ElementIcons[0], p, p.x - half + b.left, p.x + half + b.right);
    }
    DrawLabelText(c.NameTexture.Texture.get(), p.x - half, p.y, p.z, style.colour);
    // The guild line is drawn 15 pixels above the name for state codes below 4. Its texture is
    // built once, then kept.
    if (c.StateCode < 4 && !c.GuildName.empty())
    {
        if (!c.GuildTexture.Texture && Builder())
        {
            c.GuildTexture.Texture.reset(Builder()->Create(c.GuildName.c_str()));
            c.GuildTexture.HalfWidth = float(HalfWidthOf(c.GuildName.c_str()));
        }
        DrawLabelText(c.GuildTexture.Texture.get(), p.x - int32_t(c.GuildTexture.HalfWidth), p.y - 15, p.z,
                      c.GuildMasterMark == 1 ? kGuildMasterLine : kGuildLine);
    }
    DrawShopPlate(c, p);
}

void RenderCharacterLabels(CWorldMgr& w, bool waterPass)
{
    const uint8_t ownFaction = ThePlayerData->Faction;
    const uint32_t selected = SelectedOf(w.OwnCharacter, kTargetCharacter);
    for (w.Characters().First(); !w.Characters().AtEnd(); w.Characters().Next())
    {
        CCharacter* c = w.Characters().Current();
        if (!c || !CharacterLabelShown(*c, ownFaction))
            continue;
        RenderCharacterLabel(w, *c, waterPass, selected);
        // The chat balloon is drawn for every shown character, even on the water pass or with
        // names turned off.
        c->RenderChat();
    }
}

float DistanceBetween(const float* a, const float* b)
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void RenderSelectedMonster(CWorldMgr& w, bool waterPass)
{
    CCharacter* own = w.OwnCharacter;
    if (SelectedOf(own, kTargetMonster) == kNoTarget)
        return;
    // Missing, dead or out-of-range selections are cleared here, even on the water pass and with
    // monster names hidden.
    CMonster* m = w.Monsters().Lookup(own->SelectedTarget);
    if (!m || m->Action == CMonster::ActionDead ||
        DistanceBetween(m->Position, own->Position) > kMonsterLabelRange)
    {
        own->SelectedTarget = kNoTarget;
        return;
    }
    if (!m->Visible || m->IsFadedOut() || waterPass || !ShowMonsterNames)
        return;
    const MONSTER_INFO* record = m->Record();
    if (!record)
        return;
    const ScreenPoint p = ProjectPoint(m->Position[0], m->Position[1] + m->Height, m->Position[2]);
    if (!m->NameLabel && Builder() && record->Name)
    {
        m->NameLabel = Builder()->Create(record->Name);
        m->NameLabelHalfWidth = HalfWidthOf(record->Name);
    }
    SavedTransforms saved(*TheRenderer.Device());
    const int32_t half = m->NameLabelHalfWidth;
    // Values 0 to 4 pick the icon from ElementIcons; anything else draws no brackets.
    if (record->Value4 < 5) // the element
        DrawIconPair(w.ElementIcons[record->Value4], p, p.x - half - 17, p.x + half + 1);
    // Colour from GetLevelDiffColor on the record's Value0.
    const GfxColour colour = ThePlayerData->GetLevelDiffColor(record->Value0);
    DrawLabelText(m->NameLabel, p.x - half, p.y, p.z, colour);
}

void RenderAreaTip(CWorldMgr& w, bool waterPass)
{
    // The pick runs before the interface and water-pass checks.
    const NamedArea* area = w.WorldObjects.PickArea(w.MouseRay, w.PickDistance);
    if (!area || !ShowInterface || waterPass)
        return;
    WorldInterface->DrawAreaTip(area->name);
}

void RenderZoneWalls(CWorldMgr& w)
{
    GfxDevice& d = *TheRenderer.Device();
    // Cull mode and the identity world matrix are set even when walls are hidden, and they stay
    // set for whatever draws next.
    d.SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
    TheRenderer.SetWorldIdentity();
    if (!w.ShowTacticsZones)
        return;
    for (const TACTICSZONE_INFO& zone : w.TacticsZones)
    {
        if (zone.mapId != ThePlayerData->MapId)
            continue;
        float bottom = 0.0f, top = 0.0f;
        ZoneWallHeights(zone, bottom, top);
        d.SetRenderState(GFX_RS_ZENABLE, 1);
        d.SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
        d.SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
        d.SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
        // Four walls along corners 0 to 1, 1 to 2, 2 to 3 and 3 back to 0, each from bottom to
        // top; only zones of the current map are drawn.
        for (int32_t k = 0; k < 4; ++k)
        {
            const float* a = zone.corners[k];
            const float* b = zone.corners[(k + 1) % 4];
            CWorldMgr::DrawZoneWallQuad(d, GfxVector3(a[0], bottom, a[2]), GfxVector3(a[0], top, a[2]),
                                        GfxVector3(b[0], bottom, b[2]), GfxVector3(b[0], top, b[2]));
        }
    }
}

} // namespace worldlabelsteps

void CWorldMgr::RenderLabels(bool waterPass)
{
    using namespace worldlabelsteps;
    // Passes in this order: NPCs, bodies, characters, selected monster, area tip, zone walls.
    if (!TheRenderer.Device())
        return;
    RenderNpcNames(*this, waterPass);
    RenderBodyNames(*this, waterPass);
    RenderCharacterLabels(*this, waterPass);
    RenderSelectedMonster(*this, waterPass);
    RenderAreaTip(*this, waterPass);
    RenderZoneWalls(*this);
}

void CWorldMgr::DrawKillRankIcon(int32_t x, int32_t y, float z, uint32_t kills)
{
    GfxDevice* d = TheRenderer.Device();
    if (!d)
        return;
    const worldlabels::SheetCell cell = worldlabels::KillRankCell(worldlabels::KillRankIndex(kills));
    // Linear filtering on stage 0 before the 32 by 32 cell is drawn.
    d->SetSamplerState(0, GFX_SAMP_MAGFILTER, GFX_TEXF_LINEAR);
    d->SetSamplerState(0, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
    GradeIcons.DrawDepthPart(worldlabels::kWhite, float(x), float(y), z, 32.0f, 32.0f, cell.uLeft,
                             cell.uRight, cell.vTop, cell.vBottom);
}

void CWorldMgr::DrawZoneWallQuad(GfxDevice& device, const GfxVector3& a, const GfxVector3& b,
                                 const GfxVector3& c, const GfxVector3& d)
{
    struct WallVertex
    {
        float x, y, z;
        uint32_t colour;
    };
    // Fan order a, b, d, c gives bottom k, top k, top k + 1, bottom k + 1 for RenderZoneWalls'
    // arguments, so two triangles cover the quad. Both texture stages are unbound, so only the
    // vertex colours show.
    const GfxVector3* fan[4] = {&a, &b, &d, &c};
    WallVertex v[4];
    for (int32_t i = 0; i < 4; ++i)
        v[i] = {fan[i]->x, fan[i]->y, fan[i]->z, worldlabels::kZoneWallColours[i]};
    device.SetTexture(0, nullptr);
    device.SetTexture(1, nullptr);
    device.SetFVF(GFX_FVF_XYZ | GFX_FVF_DIFFUSE);
    device.DrawPrimitiveUP(GFX_PT_TRIANGLEFAN, 2, v, sizeof(WallVertex));
}
