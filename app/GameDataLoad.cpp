/*
 * Loads the game data in two stages for the game loop. LoadBaseData reads, once per run, the
 * shadow, light and face resources, the skill, NPC skill and item tables, the item model lists,
 * four item effect rows, the cloth textures and the emblems; on every call it then reads the
 * character data of the player's faction. The screen machine's baseDataLoaded flag gates the
 * once-per-run part. LoadWorldEntryData reads the world tables and models, replaces the holder's
 * interface manager, fills the effect rows WorldEntryEffectRows lists, preloads the keyed sounds
 * and sets the light. Each stage returns 0 at its first failing step.
 */
#include "app/GameDataLoad.h"

#include <string>
#include <vector>

#include "actors/CArrow.h"
#include "actors/CCharacterModelSets.h"
#include "actors/CEmblemList.h"
#include "actors/CItem.h"
#include "actors/CProjectionLight.h"
#include "actors/CProjectionShadow.h"
#include "actors/CRoundShadow.h"
#include "actors/models/CMonsterData.h"
#include "actors/models/CObjectData.h"
#include "app/CScreenMachine.h"
#include "app/GameLoop.h"
#include "engine/CSoundManager.h"
#include "engine/SAFile.h"
#include "gamedata/CPlayerData.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "platform/region/ServiceRegion.h"
#include "render/CEffectData.h"
#include "render/CFaceRender.h"
#include "render/CRenderer.h"
#include "shell/GlobalDefine.h"
#include "ui/framework/CInterfaceMgr.h"
#include "world/CWorldMgr.h"

namespace
{

// The full set of effect rows in load order. "CA_3way.EFT" has a row of its own (247), which no
// other list uses, so a later load never overwrites it; rows 210 to 213 are the fireworks', loaded
// when one is first set off.
// clang-format off
const EffectRowFile kFullSet[] = {
    {8, "monster.EFT"}, {9, "Cwater.EFT"}, {10, "Crun.EFT"}, {20, "IN_ma_generic.EFT"}, {21, "IN_ma_fire.EFT"},
    {22, "IN_ma_earth.EFT"}, {23, "IN_ma_wind.EFT"}, {24, "IN_ma_water.EFT"}, {25, "IN_ma_light.EFT"},
    {26, "IN_ma_white.EFT"}, {28, "IN_ma_redflare.EFT"}, {29, "IN_ma_dark.EFT"}, {30, "IN_mb_generic.EFT"},
    {31, "IN_mb_fire.EFT"}, {32, "IN_mb_earth.EFT"}, {33, "IN_mb_wind.EFT"}, {34, "IN_mb_water.EFT"},
    {35, "IN_mb_white.EFT"}, {36, "IN_mb_redflare.EFT"}, {37, "IN_mc_yellow.EFT"}, {38, "IN_mc_black.EFT"},
    {39, "IN_mc_suicide.EFT"}, {41, "IN_mc_taunt.EFT"}, {42, "IN_mc_wind.EFT"}, {43, "IN_mc_water.EFT"},
    {174, "IN_mc_generic.EFT"}, {175, "IN_mc_cowardice.EFT"}, {177, "IN_mc_white.EFT"}, {44, "IN_md_yellow.EFT"},
    {45, "IN_md_black.EFT"}, {198, "IN_md_generic.EFT"}, {199, "IN_me_generic.EFT"}, {200, "IN_mf_generic.EFT"},
    {201, "IN_ma_commercial.EFT"}, {202, "IN_mb_commercial.EFT"}, {46, "IN_sa_round.EFT"}, {47, "IN_sa_power.EFT"},
    {49, "IN_sa_red.EFT"}, {50, "IN_sa_black.EFT"}, {48, "IN_sa_dragon.EFT"}, {27, "IN_sa_spirits.EFT"},
    {51, "IN_sb_deathly.EFT"}, {40, "IN_sc_cowardice.EFT"}, {52, "IN_sc_rising.EFT"}, {53, "IN_sd_wind.EFT"},
    {54, "IN_sd_Mwind.EFT"}, {55, "IN_se_protection.EFT"}, {186, "IN_sa_sclash.EFT"}, {187, "IN_sa_gattack.EFT"},
    {188, "IN_sa_trap.EFT"}, {189, "IN_sa_vclash.EFT"}, {190, "IN_sa_phantom.EFT"}, {191, "IN_sa_saiarick.EFT"},
    {192, "IN_sa_stinger.EFT"}, {193, "IN_sa_ddamage.EFT"}, {194, "IN_sa_stopblo.EFT"}, {195, "IN_sa_hdrein.EFT"},
    {196, "IN_sa_wdance.EFT"}, {197, "IN_sa_slasher.EFT"}, {247, "CA_3way.EFT"}, {56, "CA_magic.EFT"},
    {57, "CA_fire.EFT"}, {58, "CA_ice.EFT"}, {59, "CA_piercing.EFT"}, {60, "CA_triple.EFT"},
    {61, "CA_elemental.EFT"}, {62, "CA_bomb.EFT"}, {63, "CA_sharp.EFT"}, {64, "CA_death.EFT"},
    {65, "CA_sacrifice.EFT"}, {66, "CA_killer.EFT"}, {67, "CA_jairshot.EFT"}, {68, "CA_shower.EFT"},
    {69, "CA_frameQ.EFT"}, {70, "CA_earthQ.EFT"}, {71, "CA_stormQ.EFT"}, {72, "CA_sirgiQ.EFT"},
    {73, "CA_souanlip.EFT"}, {135, "CA_hellfire.EFT"}, {173, "CA_disease.EFT"}, {74, "RC_mana.EFT"},
    {75, "RC_stamina.EFT"}, {76, "RC_health.EFT"}, {77, "DA_self_fire.EFT"}, {78, "DA_self_crag.EFT"},
    {81, "DA_self_confusion.EFT"}, {83, "DA_self_power.EFT"}, {183, "DA_self_kamainb.EFT"},
    {84, "DA_area_fire.EFT"}, {85, "DA_area_rock.EFT"}, {86, "DA_area_gale.EFT"}, {87, "DA_area_hailstorm.EFT"},
    {88, "DA_area_meteor.EFT"}, {89, "DA_area_earthquake.EFT"}, {90, "DA_area_lightning.EFT"},
    {91, "DA_area_blizzard.EFT"}, {92, "DA_area_elemental.EFT"}, {94, "DA_area_earthpole.EFT"},
    {95, "DA_area_turbulent.EFT"}, {96, "DA_area_frozen.EFT"}, {99, "DA_area_disease.EFT"},
    {100, "DA_area_Mwind.EFT"}, {101, "DA_area_bloodshower.EFT"}, {102, "DA_area_shower.EFT"},
    {103, "DA_target_Adamage.EFT"}, {104, "DA_target_generic.EFT"}, {105, "DA_target_bash.EFT"},
    {106, "DA_target_concentration.EFT"}, {107, "DA_target_slow.EFT"}, {108, "DA_target_root.EFT"},
    {109, "DA_target_sonic.EFT"}, {110, "DA_target_slumber.EFT"}, {111, "DA_target_agi.EFT"},
    {112, "DA_target_long.EFT"}, {113, "DA_target_protect.EFT"}, {114, "DA_target_burserkfighter.EFT"},
    {115, "DA_target_hard.EFT"}, {116, "DA_target_mana.EFT"}, {117, "DA_target_stun.EFT"},
    {118, "DA_target_stop.EFT"}, {119, "DA_target_stamina.EFT"}, {120, "DA_target_iveision.EFT"},
    {121, "DA_target_healthasis.EFT"}, {122, "DA_target_cqguard.EFT"}, {123, "DA_target_darkness.EFT"},
    {124, "DA_target_transformation.EFT"}, {125, "DA_target_silence.EFT"}, {126, "DA_target_distraction.EFT"},
    {127, "DA_target_hellfire.EFT"}, {129, "DA_target_mirror.EFT"}, {130, "DA_target_ebomb.EFT"},
    {131, "DA_target_heath.EFT"}, {132, "DA_target_mattack.EFT"}, {133, "DA_target_dying.EFT"},
    {134, "DA_target_power.EFT"}, {136, "DA_target_degeneration.EFT"}, {137, "DA_target_panic.EFT"},
    {138, "DA_target_corse.EFT"}, {139, "DA_target_misfortune.EFT"}, {140, "DA_target_healing.EFT"},
    {141, "DA_target_dispel.EFT"}, {142, "DA_target_sacrifice.EFT"}, {143, "DA_target_shotpointer.EFT"},
    {144, "DA_target_attribute.EFT"}, {145, "DA_target_blunt.EFT"}, {146, "DA_target_tactical.EFT"},
    {147, "DA_target_leadership.EFT"}, {148, "DA_target_manashot.EFT"}, {149, "DA_target_aurora.EFT"},
    {150, "DA_target_support.EFT"}, {151, "DA_target_incantation.EFT"}, {152, "DA_target_marksman.EFT"},
    {153, "DA_target_prayer.EFT"}, {154, "DA_target_healpole.EFT"}, {155, "DA_target_soul.EFT"},
    {156, "DA_target_resurrection.EFT"}, {157, "DA_target_sattack.EFT"}, {158, "DA_target_bodyprotect.EFT"},
    {159, "DA_target_dizacent.EFT"}, {160, "DA_target_dilcritical.EFT"}, {161, "DA_target_econtrol.EFT"},
    {162, "DA_target_meveision.EFT"}, {163, "DA_target_nemesys.EFT"}, {164, "DA_target_sirsteindom.EFT"},
    {165, "DA_target_aruzblo.EFT"}, {166, "DA_target_sbomb.EFT"}, {167, "DA_target_Mwind.EFT"},
    {168, "DA_target_dreinge.EFT"}, {169, "DA_target_atthersing.EFT"}, {170, "DA_target_tattack.EFT"},
    {171, "DA_target_bomb.EFT"}, {172, "DA_target_manadrain.EFT"}, {80, "DA_target_untouchable.EFT"},
    {82, "DA_target_dragon.EFT"}, {93, "DA_target_valribomb.EFT"}, {176, "DA_target_heavyswat.EFT"},
    {178, "DA_target_healingprayer.EFT"}, {179, "DA_target_pguard.EFT"}, {180, "DA_target_nuke.EFT"},
    {181, "DA_target_dayfly.EFT"}, {182, "DA_target_pantera.EFT"}, {184, "DA_target_ebreath.EFT"},
    {185, "DA_target_recover.EFT"}, {97, "DA_target_suicidal.EFT"}, {98, "DA_target_trapbomb.EFT"},
    {79, "DA_target_slumpshot.EFT"}, {203, "DA_target_spremedy.EFT"}, {204, "DA_target_hpremedy.EFT"},
    {205, "DA_target_mpremedy.EFT"}, {206, "DA_target_nostrum.EFT"}, {207, "DA_target_remedy.EFT"},
    {208, "DA_target_commercialA.EFT"}, {209, "DA_target_commercialB.EFT"}, {230, "AbsortionAura.EFT"},
    {231, "ArrowBomberShot.EFT"}, {232, "CompleteRestore.EFT"}, {233, "DanceOfDeath.EFT"},
    {234, "DeadlyPoisonShot.EFT"}, {235, "Detonation.EFT"}, {236, "Elate.EFT"}, {237, "EnergyBlackhole.EFT"},
    {238, "ExplosiveSting.EFT"}, {239, "FrostBarrier.EFT"}, {240, "MentalImpact.EFT"},
    {241, "MentalStormConfusing.EFT"}, {242, "MentalStormDistortion.EFT"}, {243, "MentalStormLure.EFT"},
    {244, "MissileRage.EFT"}, {245, "SoulMenace.EFT"}, {246, "StunningDisruptionl.EFT"},
};
// clang-format on

// Memory class 0 keeps these rows of the full set, in this order.
const int32_t kReducedRows[] = {37, 51, 53, 77, 56, 57, 58, 59, 84, 85, 87, 88, 102, 103, 104, 105, 140};

// Searches kFullSet row by row and returns the empty string for a row that is not in it. Every row
// in kReducedRows appears in kFullSet, so the reduced set gets a file name for each of its rows.
const char* FullSetFile(int32_t row)
{
    for (const EffectRowFile& e : kFullSet)
        if (e.row == row)
            return e.file;
    return "";
}

} // namespace

int32_t LoadEffectList(int32_t row, const char* folder, const char* file)
{
    // A negative row, or one at EffectTableRows or above, gives 0 before EffectTable is indexed or
    // any file is read.
    if (row < 0 || row >= EffectTableRows)
        return 0;
    return EffectTable[row].LoadFile(folder, file) ? 1 : 0;
}

std::vector<EffectRowFile> WorldEntryEffectRows(int32_t memoryClass)
{
    // Row 2's file depends on the region: region 3 loads "Attack01.EFT" and every other region
    // loads "Attack.EFT". These eight rows come first in both sets.
    std::vector<EffectRowFile> rows = {
        {2, ServiceRegion == 3 ? "Attack01.EFT" : "Attack.EFT"},
        {3, "LevelUp.EFT"},
        {4, "Start.EFT"},
        {5, "Portal.EFT"},
        {6, "Point.EFT"},
        {11, "Quest.EFT"},
        {12, "up.EFT"},
        {15, "bless.EFT"},
    };
    // Any memory class other than 0, negative ones included, gets the whole full set in table
    // order. Class 0 gets the 8 fixed rows plus the 17 reduced rows, 25 in all. Each reduced row
    // takes the file the full set pairs with it; row 37, for example, gets "IN_mc_yellow.EFT".
    if (memoryClass != 0)
        rows.insert(rows.end(), std::begin(kFullSet), std::end(kFullSet));
    else
        for (int32_t row : kReducedRows)
            rows.push_back({row, FullSetFile(row)});
    return rows;
}

std::vector<KeyedSoundFile> WorldEntryKeyedSounds()
{
    static const char* const kDamage[] = {"ch_hum_dam.wav", "ch_huw_dam.wav", "ch_elm_dam.wav",
                                          "ch_elw_dam.wav", "ch_dem_dam.wav", "ch_dew_dam.wav",
                                          "ch_vim_dam.wav", "ch_viw_dam.wav"};
    static const char* const kAttack[] = {"ch_ohatm001.wav", "ch_ohatw001.wav", "ch_ohatm002.wav",
                                          "ch_ohatw002.wav", "ch_ohatm004.wav", "ch_ohatw004.wav",
                                          "ch_ohatm003.wav", "ch_ohatw003.wav"};
    static const char* const kShared[] = {
        "ch_maready01.wav", "ef_in_firing01.wav",  "ch_maready02.wav",  "ch_maattack02.wav",
        "ch_buready01.wav", "ch_buattack01.wav",   "ch_skill001.wav",   "ch_skill003.wav",
        "ch_skill004.wav",  "ch_skill005.wav",     "ch_skill008.wav",   "ch_mswim001.wav",
        "ch_mswim002.wav",  "ef_cst_crobow01.wav", "ef_dmg_heal01.wav", "ef_dmg_hit01.wav"};
    static const char* const kMonsterHit[] = {"mob_hit001.wav", "mob_hit002.wav", "mob_hit003.wav"};
    // The list ends up with 35 entries. The damage and attack files share types 2 to 9 by
    // position, with id 20 for damage and id 0 for attack. Index 3, for example, gives type 5 with
    // "ch_elw_dam.wav" and type 5 with "ch_ohatw002.wav".
    std::vector<KeyedSoundFile> sounds;
    for (int i = 0; i < 8; ++i)
        sounds.push_back({2 + i, 20, kDamage[i]});
    for (int i = 0; i < 8; ++i)
        sounds.push_back({2 + i, 0, kAttack[i]});
    // The shared sounds use type 0 with ids 33 to 48 in array order. The monster hits use types 13
    // to 15, each with id 16.
    for (int i = 0; i < 16; ++i)
        sounds.push_back({0, 33 + i, kShared[i]});
    for (int i = 0; i < 3; ++i)
        sounds.push_back({13 + i, 16, kMonsterHit[i]});
    return sounds;
}

int32_t LoadBaseData()
{
    CPlayerData* pd = ThePlayerData;
    // Only the first complete call runs this block. If any step fails, the flag stays 0, so the
    // next call runs the block again from the top, including the steps that had already succeeded.
    if (TheScreenMachine->baseDataLoaded == 0)
    {
        if (!TheProjectionShadow.CreateTarget() || !TheProjectionLight.Load() || !TheRoundShadow.Load() ||
            !TheFaceRender.Create())
            return 0;
        if (!pd->GameTables.LoadSkillTable("data/Character", "Skill.SData"))
            return 0;
        if (!pd->NpcSkillTable.LoadSkillTable("data/Monster", "NpcSkill.SData"))
            return 0;
        if (!pd->GameTables.LoadItemTable("data/Item", "item.SData"))
            return 0;
        if (!LoadItemModelLists())
            return 0;
        // Rows 13, 14, 218 and 219 take the item effect lists. If any one of them fails, the call
        // ends with 0.
        if (!LoadEffectList(13, "data/Effect", "item_L.EFT") ||
            !LoadEffectList(14, "data/Effect", "item_F.EFT") ||
            !LoadEffectList(218, "data/Effect", "item_E.EFT") ||
            !LoadEffectList(219, "data/Effect", "item_W.EFT"))
            return 0;
        // Read once: characters keep references on these textures.
        if (!CharacterModels().ClothTextures.LoadAll() || !TheEmblemList.Load())
            return 0;
    }
    // Without a network object, the faction passed on is 2.
    uint8_t faction = TheNetWork ? TheNetWork->OwnFaction : 2;
    // This part runs on every call, so a return from the world or from the faction choice reloads
    // the character data for the current faction.
    if (!TheWorldMgr->LoadCharacterData(faction, 1))
        return 0;
    // The flag is set only after every step has succeeded, the character data included.
    TheScreenMachine->baseDataLoaded = 1;
    return 1;
}

namespace
{

// The priest's reading texts; without the file the tables stay empty and a reading shows nothing.
void LoadNpcCategoryTexts(CPlayerData& pd)
{
    std::vector<uint8_t> bytes;
    // A failed read (a negative result) discards any bytes read, so the category texts are parsed
    // from an empty string.
    if (SAFReadWholeFile("data/NPC/Category.ini", bytes, "Category.ini") < 0)
        bytes.clear();
    pd.NpcFile.LoadCategoryTexts(std::string(bytes.begin(), bytes.end()));
}

} // namespace

int32_t LoadWorldEntryData(CInterfaceHolder* holder)
{
    CPlayerData* pd = ThePlayerData;
    if (!CArrow::LoadModel())
        return 0;
    if (!pd->KillStatus.Load("data/Character", "KillStatus.SData"))
        return 0;
    if (!pd->GameTables.LoadMonsterTable("data/Monster", "Monster.SData"))
        return 0;
    if (!pd->NpcFile.Load("data/NPC", "NpcQuest.SData"))
        return 0;
    LoadNpcCategoryTexts(*pd);
    if (!pd->GameTables.LoadCashTable("data", "Cash.SData"))
        return 0;
    // The guild house data is read only while none is held, so later world entries keep the first
    // copy.
    if (!pd->GuildHouseNpcs)
        pd->LoadGuildHouseData();
    if (!LoadModelLists())
        return 0;
    if (!CItem::LoadDropModels())
        return 0;

    if (holder)
    {
        // The old manager is destroyed before the maker builds the new one, so the two never exist
        // together. A maker that returns null ends the load with 0 and leaves the holder without a
        // manager.
        holder->InterfaceMgr.reset();
        holder->InterfaceMgr = TheScreenMachine->makers.interfaceMgr();
        if (!holder->InterfaceMgr)
            return 0;
    }

    // The rows come from WorldEntryEffectRows for the current MemoryClass. The first list that
    // fails stops the remaining rows from loading and ends the call with 0.
    for (const EffectRowFile& e : WorldEntryEffectRows(MemoryClass))
        if (!LoadEffectList(e.row, "data/Effect", e.file))
            return 0;
    // The preload results are not checked, so a keyed sound that does not load does not stop the
    // world entry.
    for (const KeyedSoundFile& s : WorldEntryKeyedSounds())
        TheSoundManager->PreloadKeyedSound(s.type, s.id, s.file, 5, true);

    // The renderer's light direction and device light 0 get the same vector (-1, -1, -1). Without
    // a device, only the renderer field is set.
    TheRenderer.lightDirection = GfxVector3{-1.0f, -1.0f, -1.0f};
    if (GfxDevice* device = TheRenderer.Device())
    {
        GfxLight light{};
        light.type = GFX_LIGHT_DIRECTIONAL;
        light.diffuse = GfxColourValue{1.0f, 1.0f, 1.0f, 0.0f};
        light.direction = GfxVector3{-1.0f, -1.0f, -1.0f};
        device->SetLight(0, light);
    }
    // The notice op carries no payload. It is sent only when the feature is defined, and only
    // after every load step has succeeded.
    if (FeatureDefined(Feature::DataLoadedNotice))
        TollanNet_SendOp(0xB106, nullptr, 0);
    return 1;
}
