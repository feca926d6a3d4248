#pragma once

#include <cstdint>
#include <queue>
#include <string>

#include "net/ITollanNet.h"
#include "net/handlers/INetWorkInterface.h"
#include "shell/ScreenState.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// Every message taken and ignored; CNetWork answers those it handles.
class CNetWorkIgnoring : public ITollanNet
{
public:
#define NET_SLOT(Name, params)                                                                               \
    void Name params override {}
#include "net/ReceiverSlots.inc"
#undef NET_SLOT
};
#pragma GCC diagnostic pop

// One entry of the character list of the selection screen (written only by OnChar_ListEntry).
struct CHARACTER_SLOT
{
    uint32_t Occupied;    // 1 once a list entry for this slot arrived (also for an empty slot)
    uint32_t CharacterId; // 0: empty slot; the fields below are written only when it is not 0
    uint32_t TimeValue;   // seconds
    uint16_t Level;
    uint8_t Race;
    uint8_t GrowType; // 0 EASY, 1 NORMAL, 2 HARD, 3 ULTIMATE
    uint8_t Hair;
    uint8_t Face;
    uint8_t Height;
    uint8_t Class;
    uint8_t Sex;
    uint16_t Map;
    uint16_t Stats[6];       // STR, DEX, REC, INT, WIS, LUC
    uint16_t Vitals[3];      // HP, MP, SP
    uint8_t LookTypes[13];   // item types of the visible equipment; 8 to 12 stay 0
    uint8_t LookTypeIds[13]; // their type ids
    char Name[20];
    uint8_t RenameFlag;
    uint8_t DeletedFlag;
    uint8_t Extra[6]; // uint32 and uint16, written when LookTypes[7] is not 0
};

// One game server of the server list, 38 bytes exactly as received.
#pragma pack(push, 1)
struct SERVER_INFO
{
    uint8_t ServerId;
    uint8_t State; // 0 open, 1 locked, 2 closed
    uint16_t Users;
    uint16_t Capacity;
    char Name[32];
};
#pragma pack(pop)
static_assert(sizeof(SERVER_INFO) == 38, "SERVER_INFO is 38 bytes on the wire");

// The receiver of every server message, and the login state that the start-up code and the
// pre-game screens poll between message pumps.
class CNetWork : public CNetWorkIgnoring
{
public:
    CNetWork();
    ~CNetWork() override;
    CNetWork(const CNetWork&) = delete;
    CNetWork& operator=(const CNetWork&) = delete;

    void OnSocketError(int32_t errorCode) override;
    void OnSocketClose() override;
    void OnConn_Disconnect() override;
    void OnConn_Kick(uint32_t reason) override;
    void OnLogin_KeyExchange(uint32_t mode, uint32_t exponentLength, uint32_t modulusLength,
                             const uint8_t* exponent, const uint8_t* modulus) override;
    void OnLogin_Account(uint32_t result, uint32_t userId, uint32_t adminLevel,
                         const uint8_t* sessionBlock) override;
    void OnLogin_CardAnswer(uint32_t result) override;
    void OnLogin_CardChallenge(const char* text, uint32_t count, const uint16_t* cells) override;
    void OnLogin_OtpRequest() override;
    void OnLogin_OtpAnswer(uint32_t result, uint32_t code) override;
    void OnServer_List(uint32_t count, const uint8_t* records) override;
    void OnServer_ListSession(const uint8_t* sessionBlock, uint32_t count, const uint8_t* records) override;
    void OnServer_Select(uint32_t status, uint32_t address) override;
    void OnGameServer_Login(uint32_t result, uint32_t mode, const uint8_t* seed) override;
    void OnChar_SelectCountry(uint32_t faction, uint32_t value) override;
    void OnChar_ListEntry(uint32_t slot, uint32_t characterId, uint32_t timeValue, uint32_t level,
                          uint32_t race, uint32_t growType, uint32_t hair, uint32_t face, uint32_t height,
                          uint32_t charClass, uint32_t sex, uint32_t map, uint32_t str, uint32_t dex,
                          uint32_t rec, uint32_t intel, uint32_t wis, uint32_t luc, uint32_t hp, uint32_t mp,
                          uint32_t sp, const uint8_t* itemTypes, const uint8_t* itemTypeIds,
                          const uint8_t* nameBlock, const uint8_t* emblem) override;
    void OnChar_Create(uint32_t result) override;
    void OnChar_Delete(uint32_t result, uint32_t characterId) override;
    void OnChar_Restore(uint32_t result, uint32_t characterId) override;
    void OnChar_Select(uint32_t result, uint32_t characterId) override;
    void OnChar_Rename(uint32_t result) override;

    // World entry, moves inside the world and to another game server, leaving and quitting.
    void OnChar_Details(uint32_t statPoints, uint32_t skillPoints, uint32_t maxHp, uint32_t maxMp,
                        uint32_t maxSp, uint32_t direction, uint32_t expLevelStart, uint32_t expNextLevel,
                        uint32_t exp, uint32_t money, float x, float y, float z, const uint8_t* counters,
                        const char* guildName) override;
    void OnChar_Inventory(uint32_t bagCount, const uint8_t* types, const uint8_t* typeIds,
                          const uint8_t* counts, const uint16_t* durabilities, const uint8_t* gem1,
                          const uint8_t* gem2, const uint8_t* gem3, const uint8_t* gem4, const uint8_t* gem5,
                          const uint8_t* gem6, const char* const* craftTexts) override;
    void OnChar_SetZone(uint32_t objectId, uint32_t mapId) override;
    void OnChar_CipherMode() override;
    void OnChar_0116(const uint16_t* values) override;
    void OnChar_0110(uint32_t result) override;
    void OnChar_ServerMove(uint32_t address) override;
    void OnChar_Logout() override;
    void OnChar_Quit() override;
    void OnChar_Teleport(uint32_t characterId, uint32_t mapId, float x, float y, float z) override;
    void OnChar_Warp(uint32_t characterId, uint32_t kind, uint32_t exp, float x, float y, float z) override;
    void OnZone_CharEnter(uint32_t characterId, uint32_t entryKind, uint32_t direction, float x, float y,
                          float z, uint32_t value, uint32_t transformTarget) override;
    // Other players and their bodies (CNetWorkOthers.cpp).
    void OnZone_CharLeave(uint32_t characterId) override;
    void OnUser_Appearance(uint32_t characterId, uint32_t dead, uint32_t seated, uint32_t faction,
                           uint32_t race, uint32_t hair, uint32_t face, uint32_t height, uint32_t charClass,
                           uint32_t sex, uint32_t value1, uint32_t value2, uint32_t value3,
                           const uint8_t* itemTypes, const uint8_t* itemTypeIds, const uint8_t* enchantLevels,
                           const char* name, const char* guildName, const uint8_t* emblem) override;
    void OnWorld_CharAppear(uint32_t characterId, float x, float y, float z, uint32_t direction,
                            uint32_t faction, uint32_t race, uint32_t hair, uint32_t face, uint32_t height,
                            uint32_t charClass, uint32_t sex, const uint8_t* itemTypes,
                            const uint8_t* itemTypeIds, const char* name) override;
    void OnWorld_CharRemove(uint32_t characterId) override;
    void OnChar_Move(uint32_t characterId, uint32_t motion, uint32_t modeFlag, uint32_t notMoving,
                     uint32_t direction, float x, float y, float z) override;
    void OnChar_Motion(uint32_t characterId, uint32_t motion) override;
    // Another player coming into view (the own id is the world entry's).
    void OnOtherCharEnter(uint32_t characterId, uint32_t entryKind, uint32_t direction, float x, float y,
                          float z, uint32_t value, uint32_t transformTarget);
    // Monsters and NPCs coming into view, moving, their health and speed values, and leaving
    // (CNetWorkMonsters.cpp).
    void OnMob_Appear(uint32_t mobId, uint32_t appear, uint32_t mobType, float x, float z) override;
    void OnMob_Remove(uint32_t mobId) override;
    void OnMob_Delete(uint32_t mobId) override;
    void OnMob_Move(uint32_t mobId, uint32_t mode, float x, float z) override;
    void OnMob_Health(uint32_t mobId, uint32_t maxHp, uint32_t hp) override;
    void OnMob_HealthChange(uint32_t mobId, int32_t hpChange) override;
    void OnUser_MobInfo(uint32_t mobId, uint32_t hp, uint32_t value1, uint32_t value2) override;
    void OnUser_MobTarget(uint32_t mobId, uint32_t hp) override;
    void OnMob_0609(uint32_t mobId, uint32_t value1, uint32_t value2) override;
    void OnNpc_Appear(uint32_t npcId, uint32_t kind, uint32_t typeId, float x, float y, float z,
                      uint32_t direction) override;
    void OnNpc_Remove(uint32_t npcId) override;
    void OnNpc_Move(uint32_t npcId, uint32_t moving, float x, float y, float z) override;
    // Basic attacks, hits and deaths (CNetWorkCombat.cpp).
    void OnAttack_User(uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t hpDamage,
                       uint32_t spDamage, uint32_t mpDamage) override;
    void OnAttack_Mob(uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t hpDamage,
                      uint32_t spDamage, uint32_t mpDamage) override;
    void OnMob_Attack(uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t hpDamage,
                      uint32_t spDamage, uint32_t mpDamage) override;
    void OnNpc_AttackUser(uint32_t result, uint32_t npcId, uint32_t targetId, uint32_t hpDamage) override;
    void OnNpc_AttackMob(uint32_t result, uint32_t npcId, uint32_t targetId, uint32_t hpDamage) override;
    void OnChar_Death(uint32_t characterId, uint32_t killerKind, uint32_t killerId) override;
    void OnMob_Death(uint32_t mobId, uint32_t killerKind, uint32_t killerId) override;
    // A refused attack of the player (result 5 and up) tells why; true for a refusal. Code 5 asks
    // the control step to attack the nearest enemy unless the class is 4 or 5, and is silent with
    // a melee weapon.
    bool CheckAttackResult(uint8_t charClass, uint32_t result, bool ranged);
    // Own character values and character values by id (CNetWorkOwnValues.cpp).
    void OnChar_ExpChangeEx(int32_t change, uint32_t bonus) override;
    void OnChar_ExpChange(int32_t change) override;
    void OnChar_SetStats(uint32_t str, uint32_t dex, uint32_t rec, uint32_t intel, uint32_t wis,
                         uint32_t luc) override;
    void OnChar_MoveMode(uint32_t mode) override;
    void OnChar_BlessTime(uint32_t faction, uint32_t gauge, uint32_t time) override;
    void OnChar_0212() override;
    void OnChar_SetMoney(uint32_t money) override;
    void OnStore_Money(uint32_t result, uint32_t amount) override;
    void OnChar_020E(uint32_t index, uint32_t value) override;
    void OnChar_EtainBless(uint32_t faction, uint32_t value) override;
    void OnChar_0218(uint32_t kind, uint32_t result) override;
    void OnUser_Info(uint32_t characterId, uint32_t maxHp, uint32_t hp, uint32_t value1,
                     uint32_t value2) override;
    void OnUser_Target(uint32_t characterId, uint32_t maxHp, uint32_t hp) override;
    void OnChar_VitalsChange(uint32_t characterId, int32_t hpChange, int32_t mpChange,
                             int32_t spChange) override;
    void OnChar_VitalMaxAll(uint32_t characterId, uint32_t maxHp, uint32_t maxMp, uint32_t maxSp) override;
    void OnChar_Level(uint32_t withEffect, uint32_t characterId, uint32_t level, uint32_t statPoints,
                      uint32_t skillPoints, uint32_t expLevelStart, uint32_t expNextLevel) override;
    void OnChar_VitalMax(uint32_t characterId, uint32_t vital, uint32_t maximum) override;
    void OnChar_VitalsUse(uint32_t spUsed, uint32_t mpUsed) override;
    void OnChar_0520(uint32_t characterId, uint32_t value) override;
    void OnChar_051C(uint32_t characterId, uint32_t value1, uint32_t value2) override;
    void OnChar_State(uint32_t characterId, uint32_t state) override;
    void OnChar_MotionState(uint32_t characterId, uint32_t state, uint32_t value) override;
    void OnChar_Vitals(uint32_t hp, uint32_t mp, uint32_t sp) override;
    void OnChar_0522(uint32_t characterId, uint32_t value) override;
    void OnChar_ResetStats(uint32_t result, uint32_t points, uint32_t str, uint32_t rec, uint32_t intel,
                           uint32_t wis, uint32_t dex, uint32_t luc) override;
    void OnSkill_Reset(uint32_t result, uint32_t points, uint32_t freeReset) override;
    void OnChar_0216(uint32_t result, uint32_t flag) override;
    void OnChar_Transform(uint32_t characterId, uint32_t target) override;
    void OnChar_021D(uint32_t characterId) override;
    void OnChar_021E(uint32_t answer) override;
    void OnChar_021B(uint32_t statResets, uint32_t skillResets) override;
    // Skill casts, uses and hits of characters and monsters (CNetWorkSkillUse.cpp,
    // CNetWorkSkillHits.cpp, CNetWorkMobSkills.cpp).
    void OnSkill_0510(uint32_t sourceId, uint32_t targetId, uint32_t skillId, uint32_t level) override;
    void OnSkill_0516(uint32_t casterId, uint32_t mobId, uint32_t skillId, uint32_t level) override;
    void OnSkill_Use(uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t skillId,
                     uint32_t level, uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage) override;
    void OnSkill_UseOnMob(uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t skillId,
                          uint32_t level, uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage) override;
    void OnSkill_050F(uint32_t targetId, uint32_t skillId, uint32_t level, uint32_t hpDamage,
                      uint32_t spDamage, uint32_t mpDamage) override;
    void OnSkill_0512(uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t skillId,
                      uint32_t level, uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage,
                      uint32_t extra1, uint32_t extra2, uint32_t extra3) override;
    void OnSkill_0518(uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t skillId,
                      uint32_t level, uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage,
                      uint32_t extra1, uint32_t extra2, uint32_t extra3) override;
    void OnSkill_0513(uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t skillId,
                      uint32_t level, uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage) override;
    void OnSkill_0519(uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t skillId,
                      uint32_t level, uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage) override;
    void OnSkill_0514(uint32_t attackerId, uint32_t targetId, uint32_t skillId, uint32_t level,
                      uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage) override;
    void OnSkill_051A(uint32_t attackerId, uint32_t targetId, uint32_t skillId, uint32_t level,
                      uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage) override;
    void OnSkill_0515(uint32_t attackerId, uint32_t targetId, uint32_t hpDamage, uint32_t spDamage,
                      uint32_t mpDamage) override;
    void OnSkill_051B(uint32_t attackerId, uint32_t targetId, uint32_t hpDamage, uint32_t spDamage,
                      uint32_t mpDamage) override;
    void OnMob_Skill060B(uint32_t result, uint32_t mobId, uint32_t targetId, uint32_t variant,
                         uint32_t skillId, uint32_t level, uint32_t hpDamage, uint32_t spDamage,
                         uint32_t mpDamage) override;
    void OnMob_Skill060C(uint32_t result, uint32_t mobId, uint32_t targetId, uint32_t variant,
                         uint32_t skillId, uint32_t level, uint32_t hpDamage, uint32_t spDamage,
                         uint32_t mpDamage, uint32_t extra1, uint32_t extra2, uint32_t extra3) override;
    void OnMob_Skill060D(uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t skillId,
                         uint32_t level, uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage) override;
    void OnMob_Skill060E(uint32_t attackerId, uint32_t targetId, uint32_t skillId, uint32_t level,
                         uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage) override;
    void OnMob_Skill060F(uint32_t attackerId, uint32_t targetId, uint32_t hpDamage, uint32_t spDamage,
                         uint32_t mpDamage) override;
    void OnMob_State(uint32_t mobId, uint32_t skillId, uint32_t level, uint32_t hpAmount, uint32_t spAmount,
                     uint32_t mpAmount) override;
    // Own skills, quick slots and active effects (CNetWorkSkills.cpp).
    void OnChar_Skills(uint32_t count, const uint16_t* skillIds, const uint8_t* levels, const uint8_t* extras,
                       const uint32_t* cooldowns) override;
    void OnSkill_Learn(uint32_t result, uint32_t value, uint32_t skillId, uint32_t level) override;
    void OnChar_QuickSlots(uint32_t count, const uint8_t* records) override;
    void OnChar_ActiveBuffs(uint32_t count, const uint8_t* records) override;
    // The first argument is the effect key.
    void OnChar_BuffAdd(uint32_t characterId, uint32_t skillId, uint32_t level) override;
    void OnChar_BuffRemove(uint32_t effectKey) override;
    void OnChar_ReplyPending() override;
    void OnChar_0217(uint32_t characterId) override;
    void OnChar_0221(uint32_t characterId) override;
    void OnChar_0558(uint32_t targetId, uint32_t value1, uint32_t value2) override;
    // The quest lists, progress and rewards (CNetWorkQuests.cpp).
    void OnQuest_List(uint32_t count, const uint8_t* records) override;
    void OnQuest_0906(uint32_t count, const uint8_t* records) override;
    void OnQuest_Start(uint32_t unused, uint32_t questId) override;
    void OnQuest_Finish(uint32_t npcId, uint32_t questId, uint32_t success, uint32_t rewardChoice,
                        uint32_t unused, uint32_t money, uint32_t bag, uint32_t slot, uint32_t type,
                        uint32_t typeId) override;
    void OnQuest_Progress(uint32_t questId, uint32_t index, uint32_t value) override;
    void OnQuest_Giveup(uint32_t questId) override;
    void OnChat_Text(const char* name, const char* text) override;
    // Speech of every kind: lines, balloons, garbling, whispers (CNetWorkChat.cpp).
    void OnChat_Normal(uint32_t gm, uint32_t party, uint32_t speakerId, uint32_t length,
                       const char* text) override;
    void OnChat_Area(uint32_t speakerId, uint32_t length, const char* text) override;
    void OnChat_Whisper(uint32_t echo, uint32_t gm, uint32_t variant, const char* name, uint32_t length,
                        const char* text) override;
    void OnChat_1106(uint32_t value) override;
    void OnGmChat_F106(uint32_t length, const char* text) override;
    void OnChat_1111(const char* name, uint32_t length, const char* text) override;
    void OnChat_MobSay(uint32_t mobId, uint32_t textId) override;
    void OnChat_MobSound(uint32_t mobId, const char* fileName) override;
    void OnChat_1112(const char* text) override;
    void OnSlot204(uint32_t value, const char* guildName) override;
    void OnSlot205(uint32_t value, const char* guildName) override;
    // Invasion alerts, the game clock and the weather (CNetWorkWeather.cpp).
    void OnAttackAlert_List(uint32_t count, const uint8_t* records) override;
    void OnAttackAlert_Set(uint32_t key, uint32_t state) override;
    void OnAttackAlert_2103(uint32_t mobType, uint32_t kind, uint32_t faction) override;
    void OnAttackAlert_2104(uint32_t id, uint32_t unused, uint32_t state) override;
    void OnWorld_GameTime(uint32_t seconds) override;
    void OnWorld_Weather(uint32_t unused, uint32_t kind, uint32_t count) override;
    // Personal and guild duels: requests, answers, start, fight signal, outcomes and end
    // (CNetWorkDuels.cpp).
    void OnDuel_Request(uint32_t requesterId, uint32_t requestedId) override;
    void OnDuel_Answer(uint32_t answer, uint32_t characterId) override;
    void OnDuel_Start(float x, float z) override;
    void OnDuel_2404() override;
    void OnDuel_2405(uint32_t code) override;
    void OnDuel_End(uint32_t outcome, uint32_t characterId) override;
    void OnGuildDuel_Request(uint32_t requesterId, uint32_t requestedId) override;
    void OnGuildDuel_Answer(uint32_t answer, uint32_t characterId) override;
    void OnGuildDuel_Start(float x, float z, uint32_t value) override;
    void OnGuildDuel_2504() override;
    void OnGuildDuel_2505(uint32_t code) override;
    void OnGuildDuel_End(uint32_t outcome, uint32_t characterId) override;
    // Item containers and moves, ground items, pickups, item use and repair
    // (CNetWorkItems.cpp, CNetWorkItemUse.cpp). Bags, slots and positions come from the server: a
    // message naming one outside its container is dropped and logged.
#define NET_ITEM_RECORD(p)                                                                                   \
    uint32_t p##Slot, uint32_t p##Type, uint32_t p##TypeId, uint32_t p##Count, uint32_t p##Durability,       \
        uint32_t p##Gem1, uint32_t p##Gem2, uint32_t p##Gem3, uint32_t p##Gem4, uint32_t p##Gem5,            \
        uint32_t p##Gem6, const char *p##CraftText
    void OnItem_Move(uint32_t aBag, NET_ITEM_RECORD(a), uint32_t bBag, NET_ITEM_RECORD(b)) override;
    void OnItem_MoveIn100(NET_ITEM_RECORD(a), NET_ITEM_RECORD(b)) override;
    void OnItem_MoveIn255(NET_ITEM_RECORD(a), NET_ITEM_RECORD(b)) override;
    void OnItem_MoveTo100(uint32_t bagA, uint32_t slotA, NET_ITEM_RECORD(b)) override;
    void OnItem_MoveTo200(uint32_t bagA, uint32_t slotA, NET_ITEM_RECORD(b)) override;
    void OnItem_MoveTo255(uint32_t bagA, uint32_t slotA, NET_ITEM_RECORD(b)) override;
    void OnItem_MoveFrom100(uint32_t slotA, uint32_t bBag, NET_ITEM_RECORD(b), uint32_t extra) override;
    void OnItem_MoveFrom200(uint32_t slotA, uint32_t bBag, NET_ITEM_RECORD(b), uint32_t extra) override;
    void OnItem_MoveFrom255(uint32_t slotA, uint32_t bBag, NET_ITEM_RECORD(b), uint32_t extra) override;
    void OnItem_SlotChange(uint32_t bag, uint32_t slot, uint32_t type, uint32_t typeId,
                           uint32_t count) override;
    void OnShop_0711(uint32_t storageMoney, NET_ITEM_RECORD(r)) override;
    void OnGuild_StoreItem(NET_ITEM_RECORD(r)) override;
    void OnGuild_StoreItem2(NET_ITEM_RECORD(r), uint32_t value) override;
    void OnGuild_0D32(NET_ITEM_RECORD(r), uint32_t value) override;
    void OnItemBox_Item(NET_ITEM_RECORD(r)) override;
    void OnItemBox_2703(uint32_t slot) override;
    void OnWorld_ItemDrop(uint32_t itemId, uint32_t dropCode, uint32_t type, uint32_t typeId, uint32_t unused,
                          float x, float y, float z) override;
    void OnWorld_ItemRemove(uint32_t itemId) override;
    void OnItem_Pickup(uint32_t bag, NET_ITEM_RECORD(r)) override;
    void OnItem_Use(uint32_t characterId, uint32_t bag, uint32_t slot, uint32_t type, uint32_t typeId,
                    uint32_t count) override;
    void OnItem_Repair(uint32_t bag, uint32_t slot, uint32_t money) override;
    void OnChar_0555(uint32_t value) override;
#undef NET_ITEM_RECORD
    // The NPC services' answers: shop goods, buys and sells, priest, gate keeper, war manager,
    // save points and portals (CNetWorkShop.cpp). Bags and slots outside the inventory drop the
    // message; save points are addressed 1..4.
    void OnShop_List(uint32_t count, const uint8_t* types, const uint8_t* typeIds) override;
    void OnShop_Buy(uint32_t result, uint32_t bag, uint32_t slot, uint32_t type, uint32_t typeId,
                    uint32_t count, uint32_t money) override;
    void OnShop_Sell(uint32_t result, uint32_t bag, uint32_t slot, uint32_t type, uint32_t typeId,
                     uint32_t count, uint32_t money) override;
    void OnPriest_0F01(uint32_t result, uint32_t value1, uint32_t value2, uint32_t value3, uint32_t value4,
                       uint32_t value5) override;
    void OnPriest_0F02(uint32_t result) override;
    void OnGateKeeper_Move(uint32_t result, uint32_t money) override;
    void OnWar_0219(uint32_t result, uint32_t value) override;
    void OnWar_021A(uint32_t result, uint32_t value) override;
    void OnSavePos_Save(uint32_t result, uint32_t slot, uint32_t mapId, float x, float y, float z) override;
    void OnChar_0225(uint32_t count, const uint8_t* records) override;
    void OnChar_0222(uint32_t characterId, uint32_t index) override;
    void OnChar_EnterPortal(uint32_t value, uint32_t result) override;
    // Crafting, gem and emblem answers (CNetWorkCrafting.cpp). A message naming a bag or slot
    // outside the inventory, or a gem position outside the six sockets, is dropped and logged.
    void OnGem_Insert(uint32_t result, uint32_t gemBag, uint32_t gemSlot, uint32_t gemCount,
                      uint32_t targetBag, uint32_t targetSlot, uint32_t position, uint32_t gemTypeId,
                      uint32_t returnBag, uint32_t returnSlot, uint32_t returnTypeId, uint32_t returnCount,
                      uint32_t money) override;
    void OnGem_RemoveEx(uint32_t result, uint32_t bag, uint32_t slot, const uint8_t* gemBags,
                        const uint8_t* gemSlots, const uint8_t* gemTypeIds, const uint8_t* gemCounts,
                        uint32_t money, uint32_t position) override;
    void OnGem_Remove(uint32_t result, uint32_t bag, uint32_t slot, const uint8_t* gemBags,
                      const uint8_t* gemSlots, const uint8_t* gemTypeIds, const uint8_t* gemCounts,
                      uint32_t money) override;
    void OnCraft_0805(uint32_t result, uint32_t stoneBag, uint32_t stoneSlot, uint32_t stoneCount,
                      uint32_t materialBag, uint32_t materialSlot, uint32_t materialCount, uint32_t itemBag,
                      uint32_t itemSlot, uint32_t money, const char* craftText) override;
    void OnItemRemodel_Make(uint32_t result, uint32_t bag, uint32_t slot, const char* craftText) override;
    void OnItemCompose_Make(uint32_t result, uint32_t bag, uint32_t slot, const char* craftText) override;
#define NET_MIX_RECORD                                                                                       \
    uint32_t result, uint32_t bag, uint32_t slot, uint32_t type, uint32_t typeId, uint32_t durability,       \
        uint32_t gem1, uint32_t gem2, uint32_t gem3, uint32_t gem4, uint32_t gem5, uint32_t gem6,            \
        uint32_t count, const char *craftText
    void OnItemMix_Make(NET_MIX_RECORD) override;
    void OnCraft_080B(NET_MIX_RECORD) override;
    void OnCraft_080D(NET_MIX_RECORD) override;
#undef NET_MIX_RECORD
    void OnEmblem_Make(uint32_t result, uint32_t value1, uint32_t value2, const uint8_t* emblem,
                       uint32_t money) override;
    void OnEmblem_Remove(uint32_t value1, uint32_t value2) override;
    // The own guild's membership, members and applicants (CNetWorkGuild.cpp). Records are taken
    // field by field, every name ended inside its field.
    void OnGuild_Create(uint32_t result, uint32_t guildId, uint32_t value, const char* guildName) override;
    void OnGuild_0D21(uint32_t result, uint32_t guildId, uint32_t value, const char* guildName) override;
    void OnGuild_0D02(uint32_t id, const char* guildName) override;
    void OnGuild_InviteAnswer(uint32_t id) override;
    void OnGuild_Invite(uint32_t id) override;
    void OnGuild_0D06(uint32_t code, uint32_t value) override;
    void OnGuild_0D07(uint32_t code) override;
    void OnGuild_JoinAnswer(uint32_t result, uint32_t guildId, uint32_t value,
                            const char* guildName) override;
    void OnGuild_0D03(uint32_t code) override;
    void OnGuild_0D09(uint32_t code) override;
    void OnGuild_0D0A(uint32_t code, uint32_t characterId) override;
    void OnGuild_0D0C(uint32_t code, uint32_t characterId) override;
    void OnGuild_UserAdd(uint32_t count, const uint8_t* records) override;
    void OnGuild_UserAdd2(uint32_t count, const uint8_t* records) override;
    void OnGuild_UserAdd3(uint32_t count, const uint8_t* records) override;
    void OnGuild_UserInfo(uint32_t listState, const uint8_t* record) override;
    void OnGuild_UserRemove(uint32_t characterId) override;
    void OnGuild_JoinUserAdd(uint32_t count, const uint8_t* records) override;
    void OnGuild_JoinUserInfo(const uint8_t* record) override;
    void OnGuild_JoinUserRemove(uint32_t characterId) override;
    void OnChar_GuildUserInfo(uint32_t characterId, const uint8_t* info) override;
    // The guild directory, the ranking, the guild house and the guild points (CNetWorkGuildList.cpp).
    // A record under an id already held replaces it in place.
    void OnGuild_0D0D() override;
    void OnGuild_List(uint32_t count, const uint8_t* records) override;
    void OnGuild_Info(const uint8_t* record) override;
    void OnGuild_0D11(uint32_t id) override;
    void OnGuild_0D2F(uint32_t count, const uint8_t* records) override;
    void OnGuild_0D30(const uint8_t* record) override;
    void OnGuild_0D37(uint32_t count, const uint8_t* records) override;
    void OnGuild_Notice(uint32_t value, const char* notice) override;
    void OnGuild_RankList(uint32_t guildId) override;
    void OnGuild_0D27(uint32_t value1, uint32_t value2, uint32_t value3) override;
    void OnGuild_RankRecords(uint32_t count, const uint8_t* records) override;
    void OnGuild_HouseService(uint32_t result, uint32_t npcCode, uint32_t level, uint32_t value) override;
    void OnGuild_0D38(uint32_t guildId) override;
    void OnGuild_0D28(uint32_t result, uint32_t value) override;
    void OnGuild_EtinService(uint32_t result, uint32_t money) override;
    void OnGuild_EtinList(uint32_t count, const uint8_t* records) override;
    void OnGuild_0D26(uint32_t unused, uint32_t code) override;
    void OnGuild_0D36(uint32_t code) override;
    // Friends, the block list and the party finder (CNetWorkFriends.cpp).
    void OnFriend_List(const uint8_t* entry) override;
    void OnFriend_Add(const char* name) override;
    void OnFriend_AddAnswer(uint32_t result) override;
    void OnFriend_Added(uint32_t characterId, uint32_t value, const char* name) override;
    void OnFriend_Remove(uint32_t characterId) override;
    void OnFriend_Memo(uint32_t characterId, uint32_t length, const char* memo) override;
    void OnFriend_State(uint32_t characterId, uint32_t state) override;
    void OnBlock_List(const uint8_t* entry) override;
    void OnBlock_Add(uint32_t characterId, const char* name) override;
    void OnBlock_Remove(uint32_t characterId) override;
    void OnBlock_Memo(uint32_t characterId, uint32_t length, const char* memo) override;
    void OnFriend_220E(uint32_t result) override;
    void OnPartyFinder_Request(uint32_t result) override;
    void OnPartyFinder_Entry(const uint8_t* entry) override;
    // The item mall's points and purchases, the bank and the gift box, the item-mall button's
    // answer and the timed-service notices (CNetWorkPointShop.cpp). Bank and gift entries lie
    // below 240; take-outs and purchases land in bags 1..5, slots 0..23; anything else is dropped
    // and logged.
    void OnPointShop_List(uint32_t points, uint32_t count, const uint8_t* records) override;
    void OnPointShop_Buy(uint32_t result, uint32_t balance, const char* product, uint32_t value1,
                         uint32_t value2, uint32_t count, const uint8_t* records) override;
    void OnPointShop_Gift(uint32_t result, const char* receiver, uint32_t pointsLeft, const char* product,
                          uint32_t value1, uint32_t value2) override;
    // Called once with index 255 and the record count, then once per record.
    void OnPointShop_2604(const char* sender, const char* product, uint32_t index, uint32_t type,
                          uint32_t typeId, uint32_t count) override;
    void OnPointShop_Points(uint32_t points) override;
    void OnGift_Slot(uint32_t slot, uint32_t type, uint32_t typeId, uint32_t count) override;
    void OnGift_Take(uint32_t giftSlot, uint32_t bag, uint32_t slot) override;
    void OnGift_SlotClear(uint32_t slot) override;
    void OnItemBox_Open(uint32_t zero, uint32_t result) override;
    void OnBank_Slot(uint32_t slot, uint32_t type, uint32_t typeId, uint32_t count) override;
    void OnBank_TakeItem(uint32_t bankSlot, uint32_t bag, uint32_t slot) override;
    void OnBank_Time(uint32_t kind, uint32_t time) override;
    void OnBank_B104(uint32_t seconds) override;
    void OnBank_B105(uint32_t seconds) override;
    void OnBank_B106(uint32_t count, const uint8_t* records) override;
    // Player trades and duel stakes (CNetWorkTrade.cpp). Offer positions outside 0..7 and bags or
    // slots outside the inventory drop the message.
    void OnTrade_Request(uint32_t characterId) override;
    void OnTrade_0A03(uint32_t partnerId, uint32_t result) override;
    void OnTrade_0A04(uint32_t outcome) override;
    void OnDuel_2407(uint32_t partnerId, uint32_t result) override;
    void OnDuel_2408(uint32_t result) override;
    void OnTrade_Confirm(uint32_t side, uint32_t state) override;
    void OnTrade_Lock(uint32_t side, uint32_t state) override;
    void OnTrade_AddItem(uint32_t bag, uint32_t slot, uint32_t count, uint32_t position) override;
    void OnTrade_OtherItem(uint32_t position, uint32_t type, uint32_t typeId, uint32_t count,
                           uint32_t durability, const uint8_t* gems, const char* craftText) override;
    void OnTrade_RemoveItem(uint32_t side, uint32_t position) override;
    void OnTrade_Money(uint32_t side, uint32_t money) override;
    // Personal shops: the own shop's entries and state, the browsed shop's goods and the shop signs
    // (CNetWorkSelfShop.cpp). Entry and goods indices outside 0..19 and places outside bags 1..5,
    // slots 0..23 drop the message (a listed goods record alone).
    void OnSelfShop_Open() override;
    void OnSelfShop_Close() override;
    void OnSelfShop_Start() override;
    void OnSelfShop_Stop() override;
    void OnSelfShop_AddItem(uint32_t bag, uint32_t slot, uint32_t index, uint32_t price) override;
    void OnSelfShop_RemoveItem(uint32_t index) override;
    void OnSelfShop_2307(uint32_t index, uint32_t price) override;
    void OnSelfShop_Sold(uint32_t index, uint32_t countLeft, uint32_t money) override;
    void OnSelfShop_View(uint32_t unused, uint32_t sellerId) override;
    void OnSelfShop_ViewClose() override;
    void OnSelfShop_ViewItems(uint32_t count, const uint8_t* records) override;
    void OnSelfShop_230C() override;
    void OnSelfShop_Buy(uint32_t result, uint32_t money, uint32_t index, uint32_t goodsLeft, uint32_t bag,
                        uint32_t slot, uint32_t type, uint32_t typeId, uint32_t count, uint32_t durability,
                        const uint8_t* gems, const char* craftText) override;
    void OnSelfShop_230E(uint32_t index, uint32_t countLeft) override;
    void OnChar_0523(uint32_t characterId, uint32_t shopOpen, const char* title) override;
    // The gambler's and the card game's answers, latched into the player data's Gamble for the
    // windows to poll (CNetWorkGamble.cpp); 0x3110 replaces the bet costs.
    void OnGamble_Bet(uint32_t result) override;
    void OnGamble_3102(uint32_t result, uint32_t amount, uint32_t amount2) override;
    void OnGamble_3103(uint32_t result, const uint8_t* cards, uint32_t card, uint32_t amount,
                       uint32_t extra) override;
    void OnGamble_3104(uint32_t card) override;
    void OnGamble_3105() override;
    void OnGamble_3106(uint32_t amount) override;
    void OnGamble_3107(uint32_t card, uint32_t result, uint32_t amount) override;
    void OnGamble_3108(uint32_t card) override;
    void OnGamble_3109() override;
    void OnGamble_BetCosts(const uint8_t* costs) override;
    // Shown equipment, appearance and inspection (CNetWorkLooks.cpp).
    void OnChar_Equipment(uint32_t characterId, uint32_t slot, uint32_t type, uint32_t typeId,
                          uint32_t enchantLevel, const uint8_t* emblem) override;
    void OnChar_ChangeLook(uint32_t characterId, uint32_t hair, uint32_t face, uint32_t height,
                           uint32_t sex) override;
    void OnChar_0228() override;
    void OnUser_Inspect(const uint8_t* block) override;
    void OnChar_0526(uint32_t value0, uint32_t value1, uint32_t value2, uint32_t value3, uint32_t value4,
                     uint32_t value5, uint32_t value6, uint32_t value7, uint32_t value8, uint32_t value9,
                     uint32_t value10, uint32_t value11) override;
    // The own party and the union party (CNetWorkParty.cpp). Member values and effects address the
    // union party when unionParty is set. Union slots outside 0..29 drop the message.
    void OnParty_Join(uint32_t leaderIndex, uint32_t count, const uint8_t* slots) override;
    void OnParty_0B04(const uint8_t* member) override;
    void OnParty_Request(uint32_t characterId) override;
    void OnParty_RequestByName(const char* name) override;
    void OnParty_Answer(uint32_t answer, uint32_t characterId) override;
    void OnParty_Leave(uint32_t characterId) override;
    void OnParty_Expel(uint32_t characterId) override;
    void OnParty_ChangeLeader(uint32_t characterId) override;
    void OnParty_ItemGet(uint32_t characterId, uint32_t type, uint32_t typeId, uint32_t unionParty) override;
    // The three values are the mark's x, y and kind, passed on to the war radar.
    void OnParty_MapAlarm(uint32_t characterId, uint32_t value1, uint32_t value2) override;
    void OnPartyMember_VitalMax(uint32_t characterId, uint32_t vital, uint32_t maximum,
                                uint32_t unionParty) override;
    void OnPartyMember_Vital(uint32_t characterId, uint32_t vital, uint32_t value,
                             uint32_t unionParty) override;
    void OnPartyMember_VitalMaxAll(uint32_t characterId, uint32_t max0, uint32_t max1, uint32_t max2,
                                   uint32_t unionParty) override;
    void OnPartyMember_Vitals(uint32_t characterId, uint32_t value0, uint32_t value1, uint32_t value2,
                              uint32_t unionParty) override;
    void OnPartyMember_Position(uint32_t characterId, uint32_t mapId, float x, float y, float z,
                                uint32_t unionParty) override;
    void OnPartyMember_0C09(uint32_t characterId, uint32_t level, uint32_t unionParty) override;
    void OnPartyMember_Buff(uint32_t characterId, uint32_t skillId, uint32_t level,
                            uint32_t unionParty) override;
    void OnPartyMember_BuffRemove(uint32_t characterId, uint32_t skillId, uint32_t level,
                                  uint32_t unionParty) override;
    void OnPartyMember_BuffClear(uint32_t characterId, uint32_t unionParty) override;
    void OnChar_0223(uint32_t characterId) override;
    void OnChar_0224(uint32_t characterId, uint32_t flag) override;
    void OnChar_0525(uint32_t number) override;
    void OnUnionParty_Create(uint32_t unused, uint32_t autoJoin, uint32_t divisionType, uint32_t leaderSlot,
                             uint32_t subLeaderSlot) override;
    void OnParty_0B0B(uint32_t leaderSlot, uint32_t subLeaderSlot, uint32_t value1, uint32_t divisionType,
                      uint32_t value2, uint32_t autoJoin, uint32_t count, const uint8_t* slots) override;
    void OnUnionParty_Join(const uint8_t* member) override;
    void OnUnionParty_Leave(uint32_t characterId) override;
    void OnUnionParty_Expel(uint32_t characterId) override;
    // byServer 1 for the server's message, 0 when the union party ends locally (own leave or
    // expulsion, a move to another game server).
    void OnUnionParty_Break(uint32_t byServer) override;
    void OnUnionParty_ChangeGroup(uint32_t slotA, uint32_t slotB, uint32_t value1, uint32_t value2) override;
    void OnUnionParty_ChangeLeader(uint32_t characterId) override;
    void OnUnionParty_ChangeSubLeader(uint32_t characterId) override;
    void OnUnionParty_SetDivType(uint32_t divisionType) override;
    void OnUnionParty_SetAutoJoin(uint32_t autoJoin) override;
    void OnUnionParty_0B19(uint32_t result) override;
    void OnUnionParty_Request(uint32_t characterId) override;
    void OnUnionParty_RequestByName(const char* name) override;
    // Answers to the game master's commands and players' petitions (CNetWorkGm.cpp).
    void OnGm_F501(uint32_t code) override;
    void OnGm_UqGet(uint32_t petitionId, uint32_t value1, uint32_t value2, const char* name, uint32_t length,
                    const char* text) override;
    void OnGm_UqCount(uint32_t count) override;
    void OnGm_Warning(const char* text) override;
    void OnGm_Watch(uint32_t mapId, float x, float y, float z) override;
    void OnGm_MoveToChar(uint32_t characterId, uint32_t mapId, float x, float y, float z) override;
    void OnGm_MoveTo(uint32_t characterId, uint32_t mapId, float x, float y, float z) override;
    void OnGm_MoveMap(uint32_t characterId, uint32_t mapId, float x, float y, float z) override;
    void OnGm_Silence() override;
    void OnGm_SilenceOff() override;
    void OnGm_StopOn() override;
    void OnGm_StopOff() override;
    void OnGm_Query(const uint8_t* image) override;
    void OnGm_SummonChar(uint32_t characterId, uint32_t mapId, float x, float y, float z) override;
    void OnGm_SummonCharTo(uint32_t characterId, uint32_t mapId, float x, float y, float z) override;
    void OnGm_SummonParty(uint32_t characterId, uint32_t mapId, float x, float y, float z) override;
    void OnGm_NoticeGm(const char* text) override;
    void OnGm_NoticeChat(const char* text) override;
    void OnGm_NoticeWhisper(const char* text) override;
    void OnGm_NoticeZone(const char* text) override;
    void OnGm_NoticeCountry(const char* text) override;
    void OnGm_Notice(const char* text) override;
    void OnGm_ClearInventory() override;
    void OnGm_ClearEquipment() override;
    void OnGm_Kick() override;
    void OnGm_Ban(uint32_t days) override;
    void OnGm_SetStat(uint32_t stat, uint32_t value) override;
    void OnGm_AccountKick() override;
    void OnGm_AccountBan(uint32_t days) override;
    void OnGm_GivePower(uint32_t authority) override;
    void OnGm_CancelPower(uint32_t value) override;
    void OnGm_Command(const char* text) override;
    // How many special drops (type 44, id 246) appeared while feature 46 was on; never reset.
    uint32_t SpecialDropCount = 0;
    void PacketError(PacketReader* reader) override;
    void OnUnhandledPacket(uint16_t opcode, PacketReader& reader) override;

    // Readers of the auction-house (0x1Cxx) and mail (0x1Dxx) families, reached through
    // OnUnhandledPacket.
    virtual void OnAuctionPacket(uint16_t opcode, PacketReader& reader);
    virtual void OnLetterPacket(uint16_t opcode, PacketReader& reader);

    // Sends the login request from AccountId and PasswordBlock with the caller's flag.
    void SendLogin(uint8_t flag);
    // The character id of the last accepted delete, restore or select answer (kept in UserId, which
    // holds the account's id until the first such answer).
    uint32_t ReplyCharacterId() const
    {
        return UserId;
    }

    uint32_t QuitRequested = 0; // 1 after a fatal socket or connection event
    uint32_t NewLetterFlag = 0;
    CHARACTER_SLOT CharacterSlots[5] = {};
    int32_t LoginStep = 0;
    uint8_t GameServerAddress[4] = {}; // first octet first; the game server's port is 30810
    uint32_t UserId = 0;
    uint32_t SavedUserId = 0;
    uint32_t ZoneReceived = 0;
    uint32_t SecurityStepPending = 0;
    uint8_t SecurityCode = 0;
    uint8_t CardCellCount = 0;
    uint16_t CardCells[20] = {};
    char CardText[15] = {};
    SERVER_INFO* ServerList = nullptr; // ServerCount records, owned
    int32_t ServerCount = 0;
    // Server ids are one byte: a longer list is cut at this many records.
    static constexpr int32_t MaxServerCount = 256;
    uint32_t ServerListCutLogged = 0;
    // A place from the server outside the map was logged (once, the first).
    uint32_t OutsideMapLogged = 0;
    int32_t ServerChoice = 0;
    uint8_t AccountId[35] = {};
    uint8_t PasswordBlock[35] = {};
    // Region 4's web cash shop: SHA-1 of the account id, the password and the deployment's salt
    // as 40 upper-case hexadecimal digits, derived at the login reply just before the password is
    // wiped; empty outside region 4. Never logged; wiped at logout, quit and exit.
    char CashShopCheck[41] = {};
    // Derives CashShopCheck from AccountId, PasswordBlock and the salt.
    void DeriveCashShopCheck();
    void WipeCashShopCheck();
    uint8_t SessionBlock[16] = {};
    uint32_t PetitionBoxRequested = 0;
    uint32_t& PortalRequestPending = ::PortalRequestPending; // kept in shell/ for the world to read
    std::queue<std::string> GmCommandQueue;
    uint32_t GameInitDone = 0;

    uint8_t OwnFaction = 2; // 0 or 1; 2 while none is chosen (set with the faction message)

private:
    void Fatal(const char* text);
    // Places from the server (their coordinates numbers). Someone else's: true when it lies on the
    // current map (world/MapBounds.h); otherwise the message places nobody there. The own one is
    // held on the map the player will stand on, as the map change holds it: the current map, or
    // for another map (not loaded yet) the square of the largest map. The first place outside is
    // logged.
    bool OnTheMap(const char* where, uint32_t id, float x, float y, float z);
    void HoldOwnPlaceOnMap(const char* where, bool currentMap, float& x, float& y, float& z);
    void LogOutsideMap(const char* where, uint32_t id, float x, float y, float z, const char* outcome);
    // A GM move or summon's place: false (logged) when it is not a number; the own one held on the map.
    bool UsableGmPlace(const char* what, uint32_t id, uint32_t mapId, float& x, float& y, float& z);
    // The shared steps of the two character attacks and of the two NPC attacks.
    void OnCharacterAttack(bool targetIsCharacter, uint32_t result, uint32_t attackerId, uint32_t targetId,
                           uint32_t hpDamage, uint32_t spDamage, uint32_t mpDamage);
    void OnNpcAttack(bool targetIsCharacter, uint32_t result, uint32_t npcId, uint32_t targetId,
                     uint32_t hpDamage);
    // The shared flows of the character and monster versions of the skill messages.
    void StartCast(bool atMonster, uint32_t casterId, uint32_t targetId, uint32_t skillId, uint32_t level);
    void UseSkill(bool onMonster, uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t skillId,
                  uint32_t level, const uint32_t (&values)[3]);
    void WeaponSkillAttack(bool onMonster, uint32_t result, uint32_t attackerId, uint32_t targetId,
                           uint32_t skillId, uint32_t level, const uint32_t (&values)[6]);
    void SkillHit(bool onMonster, uint32_t result, uint32_t attackerId, uint32_t targetId, uint32_t skillId,
                  uint32_t level, const uint32_t (&values)[3]);
    void MonsterSkill(bool sixValues, uint32_t result, uint32_t mobId, uint32_t targetId, uint32_t variant,
                      uint32_t skillId, uint32_t level, const uint32_t (&values)[6]);

    // The auction house's item claim answer (it hands the item to OnItem_Pickup).
    void OnAuctionItemClaimed(PacketReader& reader);
    // The mail answers of OnLetterPacket, one per message (the id answers share one).
    void OnLetterMailboxOpened(PacketReader& reader);
    void OnLetterListed(uint16_t opcode, PacketReader& reader);
    void OnLetterAccountCreated(PacketReader& reader);
    void OnLetterSent(uint16_t opcode, PacketReader& reader);
    void OnLetterIdAnswer(uint16_t opcode, PacketReader& reader);
    void OnLetterMoneyTaken(PacketReader& reader);
    void OnLetterItemTaken(PacketReader& reader);
    void OnLetterAllDeleted(PacketReader& reader);

    const PacketReader* m_reportedReader = nullptr;
};

extern CNetWork* TheNetWork;
