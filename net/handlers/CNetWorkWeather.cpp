// Invasion alerts, the game clock and the weather the server switches.
#include <memory>

#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "render/CSeffEffect.h"
#include "render/CSeffEmitter.h"
#include "shell/GlobalDefine.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"
#include "world/CWorldMgr.h"

namespace
{

// Alert letters carried in obelisk states; AlertLevel maps e, f and g to levels 1, 2 and 3.
constexpr uint8_t kAlertE = 'e', kAlertF = 'f', kAlertG = 'g';
// Each alert record is 13 bytes: a 32-bit key at 0, the state letter at 4 and two 32-bit values at
// 5 and 9.
constexpr size_t kAlertRecordSize = 13;
constexpr int32_t kWeatherEffectCount = 6;
// For example rain strength 1 lights effect 3, while strength 4 gives 6, outside the six effects,
// so none emit.
constexpr uint32_t kRainEffectBase = 2; // rain of strength n is effect n + 2
constexpr const char* kRainSound = "Rain.wav";

uint32_t Read32(const uint8_t* p)
{
    // Little-endian read of four bytes, independent of the host byte order.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool InAlertMaps()
{
    const uint16_t map = ThePlayerData->MapId;
    // Alert levels are computed only on maps 68 to 70 inclusive.
    return map >= 68 && map <= 70;
}

uint8_t AlertLevel(uint8_t letter)
{
    return letter == kAlertE ? 1 : letter == kAlertF ? 2 : letter == kAlertG ? 3 : 0;
}

void ShowAlertWindow(bool visible)
{
    NetWorkInterface->SetAttackAlertVisible(visible);
}

void AlertLine(int32_t type, int32_t id)
{
    PrintText(type, GetMsg(id));
}

// The message an invasion announcement prints for the own faction, or 0 for none.
int32_t InvasionMessage(uint32_t kind, uint32_t faction, uint8_t ownFaction)
{
    // ownFaction indexes message[], so any faction above 1 prints nothing.
    if (ownFaction > 1)
        return 0;
    struct Row
    {
        uint32_t kind, faction;
        int32_t message[2];
    };
    static constexpr Row kRows[] = {
        {0, 1, {463, 0}},
        {0, 2, {0, 463}},
        {1, 2, {462, 463}},
        {2, 1, {463, 462}},
    };
    // For example kind 1 with faction 2 gives 462 for own faction 0 and 463 for own faction 1;
    // pairs not in the table give 0.
    for (const Row& r : kRows)
        if (r.kind == kind && r.faction == faction)
            return r.message[ownFaction];
    return 0;
}

CSeffEmitter* WeatherEmitter(const std::unique_ptr<CSeffEffect>& effect)
{
    // A missing effect yields no emitter, so SetEmitting does nothing for it.
    return effect ? effect->GetEmitter(0) : nullptr;
}

void SetEmitting(const std::unique_ptr<CSeffEffect>& effect, bool on)
{
    if (CSeffEmitter* e = WeatherEmitter(effect))
        on ? e->ResumeEmission() : e->StopEmission();
}

// Of the six weather effects only `index` emits; an index outside them lets none emit.
void EmitOnly(CWorldMgr& w, int64_t index)
{
    for (int32_t i = 0; i < kWeatherEffectCount; ++i)
        SetEmitting(w.WeatherEffects[i], i == index);
}

} // namespace

void CNetWork::OnAttackAlert_List(uint32_t count, const uint8_t* records)
{
    CPlayerData& pd = *ThePlayerData;
    // The list replaces all earlier entries and the alert level is rebuilt from scratch.
    pd.Obelisks.RemoveAll();
    pd.AttackAlertState = 0;
    const bool alertMaps = InAlertMaps();
    for (uint32_t i = 0; i < count; ++i)
    {
        // records must hold count * 13 bytes; the count is not checked against any length.
        const uint8_t* r = records + i * kAlertRecordSize;
        auto entry = std::make_unique<OBELISK_DATA>(OBELISK_DATA{r[4], Read32(r + 5), Read32(r + 9)});
        const uint8_t letter = entry->State;
        // A key sent twice keeps its first entry.
        if (pd.Obelisks.Insert(Read32(r), entry.get()))
            entry.release();
        if (!alertMaps)
            continue;
        // Letter g always wins, while e or f sets the level only while it is still 0, so e then f
        // gives 1 and f then g gives 3.
        if (letter == kAlertG)
            pd.AttackAlertState = 3;
        else if ((letter == kAlertE || letter == kAlertF) && pd.AttackAlertState == 0)
            pd.AttackAlertState = AlertLevel(letter);
    }
    // Outside maps 68 to 70 the level stays 0 and the window is hidden.
    ShowAlertWindow(count != 0 && pd.AttackAlertState != 0);
}

void CNetWork::OnAttackAlert_Set(uint32_t key, uint32_t state)
{
    CPlayerData& pd = *ThePlayerData;
    pd.AttackAlertState = 0;
    // An unknown key updates nothing, but the level is still recomputed from the table.
    if (OBELISK_DATA* entry = pd.Obelisks.Lookup(key))
        entry->State = uint8_t(state);
    if (InAlertMaps())
        for (pd.Obelisks.First(); !pd.Obelisks.AtEnd(); pd.Obelisks.Next())
            if (const OBELISK_DATA* e = pd.Obelisks.Current())
                if (const uint8_t level = AlertLevel(e->State))
                    pd.AttackAlertState = level;
    ShowAlertWindow(pd.AttackAlertState != 0);
}

void CNetWork::OnAttackAlert_2103(uint32_t mobType, uint32_t kind, uint32_t faction)
{
    CPlayerData& pd = *ThePlayerData;
    const MONSTER_INFO* monster = pd.GameTables.GetMonsterInfo(uint16_t(mobType));
    if (!monster)
        return;
    const uint16_t map = pd.MapId;
    // The line type is 8 on maps 0, 18, 30 and 70 and 7 elsewhere.
    const int32_t type = (map == 0 || map == 18 || map == 30 || map == 70) ? 8 : 7;
    const int32_t message = InvasionMessage(kind, faction, pd.Faction);
    if (message == 0)
        return;
    // The monster name must be set as the message argument before the line is printed.
    SetMsgArg(MsgArgP, monster->Name);
    AlertLine(type, message);
}

void CNetWork::OnAttackAlert_2104(uint32_t id, uint32_t unused, uint32_t state)
{
    (void)unused;
    if (id != 1060 && id != 1061)
        return;
    if (state == kAlertE)
        AlertLine(8, 5514);
    else if (state == kAlertF)
        AlertLine(8, 5515);
}

void CNetWork::OnWorld_GameTime(uint32_t seconds)
{
    ThePlayerData->GameTime = seconds;
    // The raw seconds are kept and also split into parts by SplitGameTime.
    ThePlayerData->GameTimeParts.Seconds = seconds;
    CPlayerData::SplitGameTime(ThePlayerData->GameTimeParts);
}

void CNetWork::OnWorld_Weather(uint32_t unused, uint32_t kind, uint32_t count)
{
    (void)unused;
    CWorldMgr* w = TheWorldMgr;
    if (!w)
        return;
    CSky& sky = w->Sky;
    switch (kind)
    {
    case 0:
        sky.Rain.Active = 0;
        sky.Snow.Active = 0;
        // Only clearing the weather resets WeatherState; rain and snow leave it as it was.
        w->WeatherState = 0;
        // Index -1 matches no effect, so all six stop emitting.
        EmitOnly(*w, -1);
        SetEmitting(w->WeatherOverlay, false);
        if (TheSoundManager)
            TheSoundManager->FadeOutWeatherSound();
        break;
    case 1:
        sky.Rain.Active = 1;
        sky.Snow.Active = 0;
        if (TheSoundManager)
            TheSoundManager->PlayWeatherSound(kRainSound);
        // A count of 0 turns the rain sound on but lights no effect and no overlay.
        EmitOnly(*w, count > 0 ? int64_t(count) + kRainEffectBase : -1);
        SetEmitting(w->WeatherOverlay, count > 0);
        break;
    case 2:
        // With the NoSnow feature, snow changes nothing, so earlier rain stays active.
        if (FeatureDefined(Feature::NoSnow))
            break;
        if (TheSoundManager)
            TheSoundManager->FadeOutWeatherSound();
        sky.Snow.Active = 1;
        sky.Rain.Active = 0;
        // Snow strength n lights effect n - 1, so strength 1 lights effect 0.
        EmitOnly(*w, count > 0 ? int64_t(count) - 1 : -1);
        SetEmitting(w->WeatherOverlay, false);
        break;
    default:
        break;
    }
}
