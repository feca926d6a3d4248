#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "actors/CCharacterChat.h"
#include "actors/CCloakEmblem.h"
#include "actors/CCloth.h"
#include "actors/CClothListData.h"
#include "actors/CItem.h"
#include "actors/CMonster.h"
#include "actors/CharacterAction.h"
#include "gamedata/CList.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxTypes.h"
#include "render/CParticleSystem.h"
#include "render/CTextTextureBuilder.h"

class CTexture;
class CAniListData;
class CAnimation;
class C3DCMesh;

// Frees a cached label texture: its device texture, then the record.
struct TextTextureFree
{
    void operator()(TextTexture* text) const;
};
using TextTexturePtr = std::unique_ptr<TextTexture, TextTextureFree>;

// A label the world render draws above a character, with the half-width it centres it by.
struct CharacterLabel
{
    TextTexturePtr Texture;
    float HalfWidth = 0.0f;
};

// One player character of the world: the own character, every other player the server shows and
// the dead body a player leaves behind. The world manager's tables own it.
class CCharacter
{
public:
    static constexpr int32_t PartCount = 6;  // upper, hand, lower, foot, face, hair
    static constexpr int32_t SlotCount = 13; // equipment slots
    static constexpr int32_t NameSize = 21;
    static constexpr int32_t EffectSourceNameSize = 40; // the hit name of a six-value hit
    // An attached effect list takes no new system while it holds more than this.
    static constexpr int32_t EffectListCap = 1000;
    // Positions stand this far above the ground; effects are placed from the ground up.
    static constexpr float ReferenceHeight = 0.9f;

    CCharacter();
    virtual ~CCharacter();
    CCharacter(const CCharacter&) = delete;
    CCharacter& operator=(const CCharacter&) = delete;

    // Server texts go into the fixed fields bounded and terminated, never splitting a double-byte
    // character.
    void SetName(std::string_view text);
    void SetNameTextureOf(std::string_view text);
    void SetEffectSourceName(std::string_view text);

    // Feet-level effect of a row's entry (effectsWorld).
    virtual void AttachEffect(int32_t row, int32_t entry, float delay);
    // Shows a pending level-up: its effect and sound. LevelUpShows counts the calls.
    void PlayLevelUp();
    uint32_t LevelUpShows = 0;
    // Hand effect of a row's entry on both hands (effectsBoneA and effectsBoneB).
    void AttachBodyEffect(int32_t row, int32_t entry);
    // Updates the feet-level effects and deletes the finished ones.
    void UpdateParticles();
    // Clears the drawn marks of the hand effects and deletes the spent ones.
    void PruneBoneEffects();
    // Moves the hand effects with the two hand bones: pose holds one matrix per bone.
    void UpdateBoneEffects(const GfxMatrix* pose, int32_t boneCount, const GfxMatrix& world);
    void RenderBodyParticles();
    void RenderParticles();
    // The weapon items shown in this motion, each on its hand bone with its trail, glow and
    // emitters advanced.
    void RenderWeapons(CAnimation& pose, const GfxMatrix& world, bool opaque);
    // Whether the weapons are shown in the current motion.
    bool WeaponsShown() const;

    // --- Appearance (CharacterAppearance.cpp) ---
    // Everything from the look: parts, action list, weapons, cloak. A race above 3 or a sex above 1
    // builds nothing and leaves the character unloaded.
    void RebuildParts();
    // Re-picks one body part (0..5) from its list.
    void UpdatePart(int32_t part);
    void BuildWeaponItems();
    // Gives back the part, cloak and action-list references and marks the body unbuilt (before
    // the model sets are released under it).
    void DropModelReferences();
    void BuildCloak();
    // Steps of BuildCloak: the cape from the entry's cloth data, the emblem from the cloak bytes.
    void BuildCloth(const CClothListData& list);
    void BuildEmblem();
    void ReleaseCloak(bool forgetIds);
    // Disguise as the other side's race (code 1..3) and back.
    void SaveAppearance(uint8_t code);
    void RestoreAppearance();
    uint8_t GetWeaponEnchant() const { return Enchant[WeaponSlot]; }
    // Race block (Human, Elf, DeathEater, Vile) x 4 + sex x 2 + job group; -1 for another race.
    int32_t GetLookCode() const;
    // The set code of the model tables: race x 4 + sex x 2 + job group; -1 outside the tables.
    int32_t GetSetCode() const;
    // Job group of a race and class, and the four attach bones of a look; false for a race above 3.
    static uint8_t JobGroupOf(uint8_t race, uint8_t charClass);
    static bool AttachBonesOf(uint8_t race, uint8_t sex, uint8_t jobGroup, uint8_t (&bones)[4]);
    // The opaque ARGB of an emblem colour index; false above 35 (such a cloak gets no emblem).
    static bool EmblemColour(uint8_t index, uint32_t& argb);

    // --- Motions (CharacterMotion.cpp) ---
    // Requests a motion, blended in over 5 frames; false when refused (dead, same motion, a change
    // already pending).
    virtual bool SetMotion(uint32_t motion);
    void StepAnimation(bool forward);
    void SetDeadPose();
    void StartMotion12();
    void StartMotion101(const float* target);
    void StartMotion102();
    void EndMotion102();
    void StartMotion114();
    // The dash motion's step; true when it moved the character this frame.
    bool UpdateDash();
    // The animation of the current motion, null before the action list is loaded.
    CAnimation* GetCurrentAnimation();
    // Frames per second of an attack: attackSpeed against the weapon's speed byte.
    float AttackRate() const;
    // Frames per second of the current motion by actionState.
    float MotionRate() const;
    // The motion clock of a frame: blend, advance, end of motion. True when the death motion
    // ended (the per-frame update then makes the body).
    bool StepMotionClock();
    // Its steps: the blend (true while a change is pending) and the end of the motion.
    bool StepBlend();
    bool EndOfMotion();
    // After a blend: a sit-down or stand-up state whose motion was refused gets that motion.
    void FollowPostureState();

    // --- Per-frame update (CharacterUpdate.cpp) ---
    void Update();
    void UpdateRemote();
    // The dead body of this character, as the death ending and the late death make it.
    std::unique_ptr<CCharacter> MakeDeadBody(const float* at) const;
    // Steps of the update: sounds and hits of the frames t passes, the death ending, trails and
    // splashes and the idle timer; of the remote movement: the follow mode (1 walk, 2 run,
    // 3 backward, 4 and 5 sideways), its step length, the melee approach, turning, arriving and
    // the fall.
    void FrameEvents(float t);
    void AttackEvents(float t, float u);
    void FinishDeath();
    void LeaveBody(const float* at);
    void SmallEffects();
    float ForwardSpeed() const;
    float RemoteStep(int32_t mode) const;
    int32_t RemoteMode() const;
    bool ApproachMeleeTarget();
    void TurnTowardServerFacing();
    void ArriveRemote();
    void UpdateHeight();
    const float* ImpactPoint(float* out) const;
    bool TargetIsDead() const;
    void ShowImpact();
    // Hit results, death and sounds (CharacterCombat.cpp). ApplyHitResult shows and applies the
    // pending result of this attacker on its target; harmless when nothing is pending.
    virtual void ApplyHitResult();
    virtual void PlayFootstep();
    void PlayMountFootstep();
    virtual void PlaySwingSound();
    virtual void PlayHitSound(const float* at);
    // The death entry once the server reported the death; false otherwise.
    virtual bool Die();
    // The flinch of a blow (kind 1 critical) and the damage cry.
    virtual void PlayDamageReaction(uint8_t kind);
    // The kill message by killer kind, then the duel outcome check.
    virtual void ShowKillMessage();
    // The attack shout.
    virtual void PlayHitVoice();
    // The damage reaction motion of a weapon's block; 0 without a weapon.
    static uint32_t DamageReactionMotion(uint8_t weaponType);
    // The outcome of a duel this death ends, announced by the world's duel step.
    void ProcessDuelResult();
    // Totals of the results this character has shown as attacker (damage as hp, mp, sp, and the
    // count), read by the world end-to-end suites, which see the blows only through them; no rule
    // of the game reads them.
    uint32_t AppliedDamage[3] = {};
    int32_t HitResultsApplied = 0;
    // --- Mounts, vehicles and transformations (CharacterVehicle.cpp, CharacterSeat.cpp) ---
    // A transformation into the NPC model id (kind not 0) or the monster id (kind 0); false when
    // the model cannot be made.
    bool BeginTransformation(uint8_t kind, uint32_t id);
    // Ends a transformation; does nothing while a mount or vehicle is set.
    void EndTransformation();
    // Mounts the race's vehicle model `index` (kind 1 one seat, 2 two seats); before the look has
    // arrived only the vehicle values are kept.
    void MountVehicle(uint8_t kind, uint8_t index, bool withSound, uint8_t altPose, int32_t speedClass);
    void LeaveVehicle();
    // Hands a character motion, translated, to the vehicle model; false without one.
    bool SetVehicleMotion(uint32_t motion);
    // The vehicle's frame step, first in Update; true when it handled the frame.
    bool UpdateVehicle();
    // Draws the vehicle model and puts the rider on its seat (the renderer's world matrix); true
    // when the character's own body is not drawn (transformed, or a vehicle kind without model).
    bool UpdateVehicleSeat();
    // The passenger takes its driver's place, pose and passenger seat; false unless it rides
    // with a driver.
    bool FollowDriver(const CCharacter* driver);
    // The vehicle model's motion for a character motion; `thirdAttack` says whether the model
    // has its second attack (motion 3), `roll` picks between the two.
    static uint32_t VehicleMotionOf(uint32_t motion, bool thirdAttack, int32_t roll);
    // The running motions: bare-handed and with each weapon family.
    static bool IsRunMotion(uint32_t motion);
    // Whether a hoof of the race's mount lands while the model's walk (0) or run (1) goes from
    // frame t to t + s; never for another motion or a race outside the four.
    static bool MountStepDue(uint8_t race, uint32_t modelMotion, float t, float s);

    float DashTarget[3] = {};
    float Position[3] = {}; // the ground height plus 0.9
    float Facing[3] = {0.0f, 0.0f, -1.0f};
    float Up[3] = {0.0f, 1.0f, 0.0f};
    uint32_t Id = 0;
    int32_t PartIndex[PartCount];
    int32_t PartShiny[PartCount];
    int32_t DashMoving = 0;
    std::unique_ptr<CItem> WeaponItem[2];  // right hand, left hand or second weapon
    CTexture* PartTexture[PartCount] = {}; // counted references
    CTexture* CloakTexture = nullptr;      // counted reference
    float AnimTime = 0.0f;
    uint32_t Motion = 0;
    uint32_t NextMotion = 0;
    uint32_t MotionChangePending = 0;
    float BlendTime = 0.0f;
    CharacterAction ActionState = CharacterAction::Idle;
    int32_t InWater = 0;
    int32_t OnLadder = 0;
    char Name[NameSize] = {};
    char NameTextureOf[NameSize] = {};
    char EffectSourceName[EffectSourceNameSize] = {};
    int32_t Hp = 0, HpMax = 0;
    int32_t Sp = 0, Mp = 0;
    float ServerPosition[3] = {};
    float ServerFacing[3] = {};
    uint32_t SelectedTarget = 0xFFFFFFFFu; // own character only; -1 none
    int32_t RunMode = 1;
    int32_t Visible = 0;
    uint8_t Hair = 0, Face = 0, BodySize = 2, Sex = 0, CharClass = 0;
    int32_t AppearanceState = 0;
    uint8_t ItemType[SlotCount] = {};
    uint8_t ItemTypeId[SlotCount] = {};
    uint8_t Enchant[SlotCount] = {};
    uint32_t CombatTime = 0;
    uint32_t StateTime = 0;
    CharacterAction PreviousState = CharacterAction::Idle;
    uint8_t IdleAnimation = 0;
    uint8_t ResultPending = 0;
    uint8_t ResultTargetIsCharacter = 0;
    uint32_t ResultTargetId = 0;
    uint16_t DamageHp = 0, DamageMp = 0, DamageSp = 0;
    uint16_t RestoreHp = 0, RestoreMp = 0, RestoreSp = 0;
    uint8_t ResultKind = 0;
    uint8_t LevelUpPending = 0;
    CList<CParticleSystem> EffectsBoneA; // follow the bow hand
    CList<CParticleSystem> EffectsBoneB; // follow the right hand
    float VerticalSpeed = -2.98f;
    uint8_t JumpState = 0;
    int32_t DeathState = 0;
    // The speech balloon (CharacterChat.cpp): SetChat replaces it for five seconds (an empty text
    // keeps the one shown, null returned); RenderChat draws it, its time running only while drawn.
    CCharacterChat* SetChat(const char* text);
    void RenderChat();
    static constexpr float ChatSeconds = 5.0f;
    std::unique_ptr<CCharacterChat> Chat;
    float ChatTimeLeft = 0.0f;
    uint8_t StandsOnObject = 1;
    CList<CParticleSystem> EffectsWorld; // at the feet
    uint8_t AttackSpeed = 3;
    uint8_t MoveSpeed = 2;
    uint8_t Faction = 0;
    uint8_t Race = 0;
    uint8_t Grow = 0; // the look's further byte, kept for the player data
    uint8_t CorpseState = 0;
    uint8_t Stealth = 0;
    uint8_t Disguise = 0;
    uint8_t SavedLook[6] = {};
    std::unique_ptr<CMonster> VehicleModel; // mount, vehicle or transformation model
    uint8_t IsGameMaster = 0;
    uint8_t JobGroup = 0;
    int32_t DetailsState = 0;
    uint8_t AttachBone[4] = {};
    uint8_t KeepMoving = 0;
    float ReturnToStance = 0.0f;
    uint32_t EffectTime = 0;
    uint8_t StateCode = 0;
    int32_t Loaded = 0;
    float DistanceToOwn = 0.0f, DistanceToCamera = 0.0f;
    // Who dealt the death (KillerCharacter or KillerMonster, with KillerId) or 255 once told.
    static constexpr uint8_t KillerCharacter = 1, KillerMonster = 2;
    uint8_t KillerKind = 255;
    uint32_t KillerId = 0;
    std::string GuildName;
    uint32_t GuildId = 0;
    uint8_t GuildDuelMark = 0;
    uint32_t KillCount = 0;
    uint8_t PartyMark = 0;
    int32_t GuildMasterMark = 0;
    int32_t LightOn = 0;
    CharacterLabel NameTexture, GuildTexture, ShopTexture;
    float Fade = 1.0f;
    int32_t ApproachTargetKind = 0;
    uint32_t ApproachTargetId = 0xFFFFFFFFu;
    int32_t ShopOpen = 0;
    std::string ShopTitle;
    float DeathTimer = 0.0f;
    uint8_t VehicleKind = 0;
    uint8_t VehicleIndex = 0;
    int32_t VehicleSpeedClass = 0;
    uint8_t VehicleAltPose = 0;
    int32_t ActionTargetKind = 0;
    int32_t ActionTargetId = -1;
    uint8_t EmblemIds[3] = {};
    uint8_t EmblemColours[3] = {};
    // The six emblem bytes as the messages carry them: the three layer numbers, then their three
    // colour indices (BuildCloak unpacks them into EmblemIds and EmblemColours).
    uint32_t CloakData = 0;
    uint16_t CloakEmblem = 0;
    GfxMatrix PassengerSeat{1.0f};
    uint32_t DriverId = 0;
    uint32_t PassengerId = 0;

    // Written by the world-entry, teleport and warp messages.
    uint32_t Arrived = 0;      // 1 once the character stands where it was sent
    uint32_t GroundFollow = 0; // 1: the height follows the ground
    int32_t PathValue = 0;
    uint32_t MoveTime = 0; // millisecond tick of the last movement step
    uint32_t EntryValues[2] = {};
    // 1 once the character came into view with entry kind 2 (arriving); the target bar names it
    // in blue.
    uint8_t EnteredArriving = 0;

    // Drawing (CharacterRender.cpp). Render draws the posed body in the world pass, RenderShadow
    // into the projected-shadow target (false: nothing drawn), RenderPreview the first action
    // for the interface screens: where the character stands, or under the given world matrix (an
    // interface window's own placement).
    void Render();
    bool RenderShadow();
    // The silhouette drawn ahead of the frame's scene (CProjectionShadow::DrawAhead); the world
    // pass's RenderShadow then casts it. False when the character casts none this way.
    bool DrawShadowAhead();
    void RenderPreview(const GfxMatrix* placement = nullptr);
    float PreviewClock = 0.0f; // the preview's frame in its first action
    // The cloak (CharacterCloak.cpp): the static mesh, the cape simulated or rigid, its pins and
    // the cloth environment of its step. Drawn while CLOAK is on and the body is not translucent.
    bool CloakShown() const;
    void RenderCloakMesh(const CAnimation& pose);
    void RenderCape(const CAnimation& pose, const GfxMatrix& world);
    void RenderCapeRigid(const CAnimation& pose, const GfxMatrix& world);
    void PinCape(const CAnimation& pose, const GfxMatrix* world);
    // Also gives the world this frame's gust.
    ClothEnvironment CapeEnvironment(const CAnimation& pose, const GfxMatrix& world);
    // A dead body shows the last frame of its death motion.
    void HoldLastDeathFrame();
    // The parts skinned on the processor, one vertex buffer each, kept between frames.
    GfxRef<GfxVertexBuffer> SkinnedParts[PartCount];

    // Model sets, appearance and motions.
    static constexpr int32_t WeaponSlot = 5;
    static constexpr int32_t CloakSlot = 7;
    CAniListData* Actions = nullptr;         // counted reference of the set's action list
    C3DCMesh* PartMesh[PartCount] = {};      // counted references
    C3DCMesh* CloakMesh = nullptr;           // counted reference
    const CLOTH_ENTRY* CloakEntry = nullptr; // entry of the cloth list, not owned
    std::unique_ptr<CCloth> Cloth;           // the cape, when the entry's cloth data built
    std::unique_ptr<CCloakEmblem> Emblem;    // the guild emblem on the cape
    int32_t BadLookLogged = 0;               // a look outside the tables was logged once
    uint32_t FurtherValues[3] = {};          // values 3, 2 and 1 of the look message

    // Written by the character-value messages: the MP and SP maxima, the two info bytes and whether they
    // arrived, two further values for the windows, a level-up without its effect, and the place the character
    // goes back to when its bond to a vehicle ends.
    int32_t MpMax = 0, SpMax = 0;
    uint8_t InfoBytes[2] = {};
    uint8_t InfoReceived = 0;
    uint32_t ExtraValues[2] = {};
    uint8_t QuietLevelUp = 0;
    float RememberedPosition[3] = {};
    float RememberedFacing[3] = {0.0f, 0.0f, -1.0f};

private:
    // The shadow mesh posed for the projected shadow, with the renderer's shadow focus and
    // orientation set; skin: also skinned into the light's view, its extents in maxX / maxY.
    // Null when the character casts no projected shadow of its own.
    C3DCMesh* PoseShadow(float& maxX, float& maxY, bool skin);
    // Steps of ApplyHitResult and the death entry.
    void ApplyRestoration();
    void ShowCombatLines(const CCharacter& target);
    void HitCharacter(CCharacter& target);
    void HitMonster(CMonster& target);
    void EnterDeath();
    // A voice of this race and sex (key id 0 the shout, 20 the damage cry), when voices are on.
    void PlayVoice(int32_t id);
    // Steps of UpdateVehicle: the attack's middle (false when the model has no attack), the idle
    // timer, the trails of the alternative pose, the mount's footsteps and the rider's motion.
    bool VehicleAttackStep(CMonster& model);
    void VehicleIdleTimer();
    void VehicleTrails();
    void VehicleFootsteps(uint32_t motion, float time);
    bool RiderMotion(const CMonster& model);
    // The getting-on and getting-off sound and shimmer.
    void PlayVehicleChange();
    // The driver draws its passenger on the passenger seat.
    void RenderPassenger();
};
