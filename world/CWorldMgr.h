#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "actors/CArrow.h"
#include "actors/CCharacter.h"
#include "actors/CHitRender.h"
#include "actors/CItem.h"
#include "actors/CMeteorSystem.h"
#include "actors/CMonster.h"
#include "actors/CNpc.h"
#include "engine/EntityQuadTree.h"
#include "engine/SDungeonScene.h"
#include "engine/SRoamSceneChunk.h"
#include "engine/SSeaScene.h"
#include "engine/ScreenQuad.h"
#include "gamedata/CList.h"
#include "gamedata/CMap.h"
#include "render/CImageQuad.h"
#include "render/CParticleSystem.h"
#include "world/CDoorList.h"
#include "world/CLadderList.h"
#include "world/COwnMovement.h"
#include "world/CParticleGrid.h"
#include "world/CSky.h"
#include "world/CWorldControl.h"
#include "world/CWorldObjects.h"
#include "world/DuelRecord.h"
#include "world/EntityGroup.h"
#include "world/ICharacterListLoader.h"
#include "world/LookWaitList.h"
#include "world/WorldMgrLife.h"
#include "world/ZoneParts.h"

class CPlayerData;

// The live world: the loaded map and every object the server shows, in tables keyed by the
// server's 32-bit id (ascending unsigned order), the short-lived effects and the own character.
// The tables own their objects. Created once at start-up (CreateWorldMgr) and destroyed at exit.
class CWorldMgr
{
public:
    CWorldMgr();
    virtual ~CWorldMgr();
    CWorldMgr(const CWorldMgr&) = delete;
    CWorldMgr& operator=(const CWorldMgr&) = delete;

    // The tables. A getter gives null for an id that is not present; removing an absent id does
    // nothing. An Add returns the object it took, or null when it took nothing (a null object, or
    // an id already present: the table keeps the object it has and the refused one is deleted
    // with its owner).
    CCharacter* GetCharacter(uint32_t id) const { return m_characters.Lookup(id); }
    CCharacter* GetCharacter2(uint32_t id) const { return m_bodies.Lookup(id); }
    CItem* GetItem(uint32_t id) const { return m_items.Lookup(id); }
    CMonster* GetMonster(uint32_t id) const { return m_monsters.Lookup(id); }
    CNpc* GetNpc(uint32_t id) const { return m_npcs.Lookup(id); }
    void RemoveCharacter(uint32_t id);
    void RemoveCharacter2(uint32_t id) { m_bodies.RemoveKey(id); }
    void RemoveItem(uint32_t id) { m_items.RemoveKey(id); }
    void RemoveMonster(uint32_t id) { m_monsters.RemoveKey(id); }
    void RemoveNpc(uint32_t id) { m_npcs.RemoveKey(id); }
    CCharacter* AddCharacter(std::unique_ptr<CCharacter> character);
    CCharacter* AddCharacter2(std::unique_ptr<CCharacter> body);
    CItem* AddItem(std::unique_ptr<CItem> item);
    CMonster* AddMonster(std::unique_ptr<CMonster> monster);
    CNpc* AddNpc(std::unique_ptr<CNpc> npc);
    int32_t CharacterCount() const { return m_characters.GetCount(); }
    int32_t BodyCount() const { return m_bodies.GetCount(); }
    int32_t ItemCount() const { return m_items.GetCount(); }
    int32_t MonsterCount() const { return m_monsters.GetCount(); }
    int32_t NpcCount() const { return m_npcs.GetCount(); }
    // Tables walked by the update, render and picking, in ascending id order.
    CMap<uint32_t, CCharacter>& Characters() { return m_characters; }
    CMap<uint32_t, CCharacter>& Bodies() { return m_bodies; }
    CMap<uint32_t, CItem>& Items() { return m_items; }
    CMap<uint32_t, CMonster>& Monsters() { return m_monsters; }
    CMap<uint32_t, CNpc>& Npcs() { return m_npcs; }
    // What the handlers hold for characters whose looks they asked for: it goes with the character
    // (RemoveCharacter, ClearWorld) and the update shows what waited too long.
    LookWaitList LookWaits;

    // Effects and actors in lists.
    std::unique_ptr<CArrow> CreateArrow();
    std::unique_ptr<CMeteorSystem> CreateMeteorSystem();
    // A projectile from Position (raised by 0.7) toward the target. Kind 1 flies arrow type Index,
    // kinds 2..4 the effect row Index with sequence ImpactIndex, item types 11 and 59 the arrow of
    // that bow's record (none without the record), anything else a plain arrow.
    struct ArrowCall
    {
        int32_t Index, ImpactRow, ImpactIndex;
        float Position[3];
        int32_t Kind, ImpactRange;
        uint32_t ShooterId;
        int32_t TargetKind;
        uint32_t TargetId;
        uint16_t DamageHp, DamageMp, DamageSp;
        uint8_t ResultKind;
    };
    void AddArrow(const ArrowCall& call);
    // A shower of `row` around centre (nothing for a negative row), five meteors a second.
    void AddMeteorSystem(const float* centre, const float* heading, int32_t spread, int32_t row);
    // A floating number: heightOffset above -1.0 places it that far above the position, else
    // 1.2 above it.
    void AddHitRender(const float* position, float heightOffset, uint16_t value, uint8_t resultKind,
                      uint8_t colourClass, const char* text);

    // Effects at points (WorldEffects.cpp). Spawned systems go to LiveEffects, which takes none
    // while it holds more than LiveEffectCap; a map effect goes to the particle grid.
    static constexpr int32_t LiveEffectCap = 10000;
    void SpawnEffect(int32_t row, int32_t definition, const float* position, const float* direction,
                     const float* up);
    void SpawnEffectSet(int32_t row, int32_t entry, const float* position, const float* direction,
                        const float* up, uint8_t frameRateClass);
    void SpawnMapEffect(int32_t entry, const float* position, const float* direction, const float* up);
    // An effect set on every monster within range of (x, z) and on every living character of
    // another side; rows 231 and 244 strike only the first monster within 1.0.
    void ApplyAreaEffectToMonsters(uint8_t side, float x, float y, float z, float range, int32_t row,
                                   int32_t entry);

    // Empties the world between zones; clearCharacters deletes the living characters (the own
    // character included) as well.
    void ClearWorld(bool clearCharacters);
    void UpdateNpcQuestMarks();
    // The world manager's part of the release at exit.
    void ReleaseResources();

    // Makes a character of the table the own character (null: none).
    void SetOwnCharacter(CCharacter* character);
    // Builds the own character from the player data and adds it to the world; when it exists
    // already, returns it unchanged.
    CCharacter* CreateOwnCharacter();

    // The floor under (x, z): the dungeon scene's in a dungeon map, else the terrain's.
    float FloorHeight(float x, float z);

    // Zone loading (WorldLoad.cpp) and the one-time environment set-up (WorldEnvironment.cpp).
    // A failed load leaves what was loaded before the failure; the next entry clears it.
    bool LoadZone(uint16_t mapId, ILoadProgress* progress);
    bool LoadWorld(const char* folder, const char* file, ILoadProgress* progress);
    bool PrepareWorld(int32_t mapSize);
    bool InitEnvironment();
    // Tactics zones (TacticsZones.cpp): the file's records replace the zones; a missing file
    // keeps them. FindTacticsZone answers for the zones of the current map.
    void LoadTacticsZones(const char* path);
    void AddTacticsZone(const TACTICSZONE_INFO& zone);
    bool FindTacticsZone(const float* position, const float* secondPosition, uint8_t& type,
                         uint8_t& flag) const;
    std::vector<TACTICSZONE_INFO> TacticsZones;
    std::unique_ptr<CServerMap> ServerMap; // null for a map without a server map file
    int32_t DungeonSky = 0;                // a dungeon that shows the sky, time of day and field views
    uint8_t FactionSet = 2;                // the character model set of the map
    char MinimapName[260] = {};
    int32_t GroundMarkerVisible = 0;
    CWind Wind;
    CWater Water;
    CBumpWater BumpWater;
    std::unique_ptr<CSeffEffect> WeatherEffects[6]; // snow 0..2, rain 3..5, by strength
    std::unique_ptr<CSeffEffect> WeatherOverlay;
    std::unique_ptr<CTexture> WaveTexture, SkyCubeTexture; // feature 35
    ScreenQuad TintQuad;                                   // the night and underwater tint

private:
    bool LoadZoneCharacterSets();
    bool LoadFieldPart(const char* folder, const char* stem, SFile& in, uint16_t mapId,
                       ILoadProgress* progress);
    bool LoadDungeonPart(SFile& in);
    bool LoadScenery(SFile& in, ILoadProgress* progress);
    bool LoadMapEffects(SFile& in);
    void LoadSkyPart(SFile& in, bool field, uint16_t mapId);
    void InitWeatherEffects();

public:
    // Gives each entity group its tree and load mode (the props the building group's models and
    // tree); part of the one-time environment set-up.
    void InitEntityGroups();
    // Character model sets (CharacterModelSets.cpp). factionSet 0 Human and Elf, 1 Vile and
    // DeathEater, 2 all; preload 0 releases every set, 1 makes the named races' action lists
    // permanent and loaded and releases the other faction's. 1 on success, 0 at the first failure.
    int32_t LoadCharacterData(uint8_t factionSet, int32_t preload);
    // Loads every helmet, body-part and cloth list once (until the next LoadCharacterData).
    int32_t InitLoadCharacterData();
    // LoadCharacterData's list work, once the characters gave back their references.
    int32_t SwitchCharacterSets(ICharacterListLoader& loader, uint8_t factionSet, int32_t preload);
    int32_t CharacterSetsLoaded = 0;
    // Ground height under (x, z), and under (x, y, z) where a dungeon tells stacked floors apart
    // (WorldHeight.cpp).
    float GetHeight(float x, float z);
    float GetHeightAt(float x, float y, float z);
    // Leaves the player's action mode and auto-run (the server stopped the character).
    void ClearPlayerActionMode();
    int32_t ActionModeClears = 0;

    // --- Frame update, game camera, control step and picking ---
    // Reports the own character's position and heading to the server (stopped, bit 6 when it
    // stands on a scene object); 0, and nothing sent, without an own character.
    int32_t SendPlayerPosition();
    // The world's update step (WorldUpdate.cpp): every actor and effect, their visibility and
    // fades, the look and details requests and the battle music.
    void UpdateWorld();
    // Places the renderer's eye behind the own character; copyToCamera makes the game camera jump
    // there instead of travelling.
    void SetCameraBehindPlayer(bool copyToCamera);
    // The player's camera keys and mouse; the orbit only with rotate.
    void UpdateCamera(bool rotate);
    // The world control step; always 1 (0 would end the program).
    int32_t Process(int32_t interfaceUsedMouse);
    void ProcessLadderKeys();
    // Puts the own character on a ladder whose end it reached (after the portal step).
    void EnterLadder();
    // The nearest visible object under the mouse ray in front of the terrain: its id, or -1.
    int32_t PickCharacter();
    int32_t PickItem();
    int32_t PickMonster();
    int32_t PickNpc();
    int32_t PickOwnBody();
    Ray MouseRay;                              // starts 2.0 in front of the eye; direction not normalised
    const PortalArea* CurrentPortal = nullptr; // the portal area the own character stands in
    uint32_t PortalTime = 0;                   // when the request into map 50 was sent
    uint8_t Battle = 0;                        // 1 while a hostile player is near
    // The control step's per-frame movement: what the player asked for and the displacement the
    // physics applies once.
    int32_t MovementKind = 0;
    Vec3 Movement{0, 0, 0};
    bool TurnedByKeys = false;
    CWorldControl Control; // the control step's state between frames

    // --- The own character's body and movement (PlayerCollision.cpp, OwnMovement.cpp) ---
    // Moves the body's ellipsoid from position by velocity (one frame, world units): first the
    // horizontal part, sliding along what it meets when slide is set, then the vertical part.
    // Collision.foundCollision then tells whether the vertical part met something.
    Vec3 CollidePlayer(const Vec3& position, const Vec3& velocity, bool slide);
    // One collide-and-slide step in the body's ellipsoid space; further slides recurse.
    Vec3 CollideWithWorld(const Vec3& basePoint, const Vec3& velocity, bool slide);
    // True when nothing blocks the line between two reference-height positions; otherwise the
    // player is told why (terrain or an object) with the error sound.
    bool CheckLineOfSight(const Vec3& from, const Vec3& to);
    // Auto-run while a text field has the keyboard; part of the posture keys.
    void AutoRunWhileTyping();
    CollisionPacket Collision;
    int32_t CollisionNesting = 0; // slides of the current pass
    COwnMovement Moves;

    // What the update step keeps from frame to frame (WorldUpdate.cpp): the movement report's
    // clock and the pauses between the requests for actors' details.
    struct UpdateState
    {
        bool Started = false;
        uint32_t ReportTime = 0;
        bool WasMoving = false;
        float AppearanceCooldown = 0.0f;
        float DetailsCooldown = 0.0f;
        float MonsterDetailsCooldown = 0.0f;
    };
    UpdateState Updates;

private:
    void UpdateEffects();
    void UpdateActors();
    void UpdateCharacters(const Vec3& ownPosition);
    void CastMouseRay();
    void ReportWhileActing();
    void CheckNpcWindowDistance();
    void CheckPortalAreas();
    // Sub-steps that the movement, camera, ladder, keyboard, action and click code fill in.
    void TurnAndMeasureSpeeds();
    void RunKeyboardCommands();
    void RunPassengerStep();
    bool RunQuickTargetActions();
    bool RunPostureKeys();
    void RunMovement();
    void SelectMotion();
    void RunMouseActions();
    void RunPhysics();
    // The keyboard commands' parts (KeyboardCommands.cpp) and the quick actions (QuickActions.cpp).
    void RunScreenshotKeys();
    void SelectPartyTarget(CCharacter& own, CPlayerData& pd);
    void AssistPartyMember(CCharacter& own, CPlayerData& pd);
    void CycleEnemyTarget(CCharacter& own, CPlayerData& pd);
    void TargetNearestEnemy(CCharacter& own, CPlayerData& pd);
    void RunQuickEmotesAndShop();
    void RunSkillRequest();

public:
    // The target actions of the control step (WorldControlSteps.cpp) and the clicks in the world
    // (WorldClicks.cpp); the step calls them, their tests too.
    void RunActionMode();
    void AnnounceTarget();
    void RunClicks();
    void RunRightClick();
    void RunLeftClick();
    void RunGroundClick(CCharacter& own);
    // Makes the eight marker systems of a ground click anew at that ground point.
    void RebuildGroundMarker(const Vec3& ground);
    // The debug command's dump of one monster (or a line saying there is none).
    void DumpMonsterInfo(uint32_t id);

private:
    // The camera input's parts (CameraControl.cpp).
    void ZoomCamera(const Vec3& position);
    void OrbitCamera(const Vec3& position);
    void LookAroundFirstPerson();

public:
    void RemoveAllMonsters() { m_monsters.RemoveAll(); }
    // The first byte of the world-object zone that holds the own position; false without an own
    // character or outside every zone.
    bool ZoneAtOwnPosition(uint8_t& zone) const;

    uint8_t Dungeon = 0;
    SRoamSceneChunk Terrain;
    SDungeonScene DungeonScene;
    SSeaScene Sea;
    // The trees of the building, shape, tree, grass, two animated-model and dungeon-object groups.
    enum EntityTreeIndex
    {
        BuildingTree,
        ShapeTree,
        TreeTree,
        GrassTree,
        AnimatedTree1,
        AnimatedTree2,
        DungeonTree,
        EntityTreeCount
    };
    EntityQuadTree EntityTrees[EntityTreeCount];
    StaticGroup Buildings, Shapes, Trees, Grass;
    AnimatedGroup AnimatedModels1, AnimatedModels2;
    DungeonGroup DungeonObjects;
    PropGroup AnimatedProps;
    CDoorList Doors;
    CLadderList Ladders;
    CList<CParticleSystem> LiveEffects;
    CList<CParticleSystem> DuelEffects;
    CList<CArrow> Arrows;
    CList<CMeteorSystem> Meteors;
    CList<CHitRender> HitTexts;
    CParticleGrid ParticleGrid;
    CCharacter* OwnCharacter = nullptr; // also in the character table; write through SetOwnCharacter
    CSky Sky;
    int32_t ApproachFlag = 0, AutoAttackOn = 0;
    int32_t MovingFlag = 2;
    // GM moves land on the terrain under the target when set (on at start), else at the own
    // character's current height.
    uint8_t TerrainFollow = 1;
    uint32_t MapSize = 1024;
    CParticleSystem* GroundMarker[8] = {}; // owned
    float PickDistance = 999999.0f;
    CImageQuad ElementIcons[5];
    CImageQuad PartyMemberIcon, PartyLeaderIcon;
    CImageQuad GradeIcons;
    int32_t LensFlareAllowed = 1;
    CWorldObjects WorldObjects;

    // World render (WorldRender.cpp): every pass of the 3D world, the flash light and the
    // status bar's portrait.
    void Render();
    void SetFlashLight(uint8_t red, uint8_t green, uint8_t blue, const float* position, uint8_t extra,
                       uint32_t ms);
    // Switches the flash light off once its duration has passed.
    void UpdateFlashLight();
    void RenderPortrait(CCharacter* character);
    // The 2D layer ending each pass (WorldLabels.cpp): names, marks, brackets, guild lines, shop
    // plates and balloons, the selected monster's name, the area tip and the tactics-zone walls.
    void RenderLabels(bool waterPass);
    // The kill-rank cell of a kill count, 32 x 32 at a screen point.
    void DrawKillRankIcon(int32_t x, int32_t y, float z, uint32_t kills);
    // One translucent wall between the bottom and top points of two corners.
    static void DrawZoneWallQuad(GfxDevice& device, const GfxVector3& a, const GfxVector3& b,
                                 const GfxVector3& c, const GfxVector3& d);
    // The game master's "/tacticszone" switch: the walls of the current map's zones are drawn.
    bool ShowTacticsZones = false;
    uint8_t FlashColour[3] = {};
    uint8_t FlashByte = 0;
    float FlashPosition[3] = {};
    uint32_t FlashDuration = 0, FlashStart = 0;
    bool FlashLit = false;

    int32_t OutdoorOverride = 0; // set: a dungeon map keeps the long view distances
    int32_t WeatherState = 0;
    int32_t GmDisplayToggle = 0;

    // --- Duels and guild duels (WorldDuel.cpp, WorldGuildDuel.cpp) ---
    // The duel centre at (x, z) on the ground, raised onto dungeon geometry or a building, shape or
    // dungeon object right under it.
    void PlaceDuelArea(float x, float z);
    void StartDuel(float x, float z);
    void StartGuildDuel(float x, float z, uint32_t guildId);
    // Reloads effect row 19 from "Duel.EFT" or "Guild.EFT" and starts its first sequence at the
    // centre; a list that does not load leaves the duel without its area effect.
    void LoadDuelAreaEffect(int32_t row, bool guild);
    // The per-frame steps: countdown, target lock, area warning, fight start and music.
    void UpdateDuel();
    void UpdateGuildDuel();
    void UpdateDuelAreaEffects();
    void DrawDuelAreaEffects();
    void ResetGuildDuel();
    // Ends the personal duel: the duel-only effects go, the state is cleared.
    void EndDuel();
    // Ends both duels with the stay they belong to (the return to the character selection): the
    // record back to its first values, the area effects gone and the duel music faded, without the
    // end's sound, texts or counters, which belong to a duel that ends in the world.
    void EndDuelsOfStay();
    // Announces a stored personal outcome and a pending guild end (a character's death).
    void ProcessDuelResult();
    void ShowGuildDuelEnd();
    // The guild outcomes queued by the server, one a second.
    void ShowGuildDuelNotice();
    DuelRecord Duel;

private:
    // The steps the personal and the guild duel share: the countdown with its messages (stage is
    // the duel's own) and the warning on leaving the area.
    void RunDuelCountdown(int32_t& stage);
    void WarnOutsideDuelArea();
    // A guild end of kind 3, announced once a character's death was shown.
    void ShowGuildDuelDeathEnd();
    // The guild end texts' message type: 2 for a duel of the own guild, else 7.
    int32_t GuildDuelMessageType() const;

    CMap<uint32_t, CCharacter> m_characters;
    CMap<uint32_t, CItem> m_items;
    CMap<uint32_t, CMonster> m_monsters;
    CMap<uint32_t, CNpc> m_npcs;
    CMap<uint32_t, CCharacter> m_bodies;
};

// The own character of the live world; null without a world or before world entry.
inline CCharacter* GetOwnCharacter()
{
    return TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
}
