#pragma once

// Null objects for the seams the program installs at start (app/Seams.h): the program's callers
// use a seam without asking whether it is there, so a test that does not install its own gets one
// of these. The kit's state check installs them on every empty seam before each test and takes
// them out after it (ProcessStateCheck.cpp), so a test sees its seams as the running program does.
//
// A test double that answers some calls derives from the null object and overrides those. The
// renderer's world is never empty (the renderer holds one that knows nothing); the kit's null
// object for its doubles is in NullRenderWorld.h.

#include "actors/ICharacterWorld.h"
#include "net/handlers/CNetWork.h"
#include "shell/ConfigIni.h"
#include "tests/kit/NullRenderWorld.h"
#include "ui/framework/ICursorWorld.h"
#include "world/IWorldInterface.h"
#include "world/WorldRender.h"

namespace testkit
{

// No interface above the handlers: no window, no login screen; the auction house window does not
// exist and cannot be opened.
struct NullNetWorkInterface : INetWorkInterface
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void RecreateMessageMgr() override {}
    void AddWhisperName(const char*) override {}
    bool InterfaceExists() override { return false; }
    int32_t GetLoginStep() override { return 0; }
    void ShowLevelUpWindows() override {}
    void ShowTimedNotice(const char*, float) override {}
    void ResetTargetBar() override {}
    void ResetQuestSheetSelection() override {}
    void SetAttackAlertVisible(bool) override {}
    void CloseInventory() override {}
    void GuildRankingArrived(uint32_t) override {}
    void GuildNpcLevelsReset() override {}
    void OpenMailbox() override {}
    void CloseLetterView() override {}
    bool AuctionExists() override { return false; }
    bool AuctionOpenForResults() override { return false; }
    void AuctionAnswered() override {}
    void AuctionClearSelection() override {}
    int32_t AuctionPendingCommand() override { return 0; }
    void AuctionSetPendingCommand(int32_t) override {}
    bool AuctionSearchPageExists() override { return false; }
    bool AuctionInterestPageExists() override { return false; }
    void AuctionBeginSearchPage(uint8_t, uint8_t) override {}
    void AuctionBeginInterestPage() override {}
    void AuctionAddSearchResult(AuctionOfferBytes) override {}
    void AuctionAddInterestRecord(AuctionOfferBytes) override {}
    void AuctionShowMessage(int32_t) override {}
    void AuctionBeginRequest(bool) override {}
};

// No interface above the world: no window to close or ask, nothing drawn over the world.
struct NullWorldInterface : IWorldInterface
{
    void CloseInventory() override {}
    bool TradeOrShopViewOpen() override { return false; }
    void SelectPartySlot(int32_t) override {}
    void DrawTargetName() override {}
    void DrawInterface() override {}
    void DrawTargetBar() override {}
    void DrawAreaTip(const char*) override {}
};

// The characters' world as an empty one: flat ground at height 0, no other actors, not a dungeon,
// no terrain layers; effects, numbers and shakes go nowhere and a dead body is refused. The
// wind it is told is the wind it answers, so a cape steps in its own character's push.
struct NullCharacterWorld : ICharacterWorld
{
    float GetHeight(float, float) override { return 0.0f; }
    CCharacter* GetCharacter(uint32_t) override { return nullptr; }
    CMonster* GetMonster(uint32_t) override { return nullptr; }
    // The reach a character keeps for a monster of no known size.
    float MonsterRadius(const CMonster&) override { return 0.3f; }
    bool MonsterDead(const CMonster&) override { return false; }
    CCharacter* AddCharacter2(std::unique_ptr<CCharacter>&&) override { return nullptr; }
    void SpawnEffect(int32_t, int32_t, const float*, const float*, const float*) override {}
    void SpawnEffectSet(int32_t, int32_t, const float*, const float*, const float*, uint8_t) override {}
    void SendPlayerPosition() override {}
    bool IsOwnCharacter(const CCharacter&) override { return false; }
    void SetWind(const float* direction, float strength) override
    {
        for (int i = 0; i < 3; ++i)
            wind[i] = direction[i];
        windStrength = strength;
    }
    void GetWind(float* direction, float& strength) override
    {
        for (int i = 0; i < 3; ++i)
            direction[i] = wind[i];
        strength = windStrength;
    }
    bool InDungeon() override { return false; }
    float FloorHeight(float, float) override { return 0.0f; }
    void AddHitRender(const float*, float, uint16_t, uint8_t, uint8_t) override {}
    void ShakeCamera(float) override {}
    void ApplyAreaEffectToMonsters(uint8_t, const float*, float, int32_t, int32_t) override {}
    int32_t GroundLayer(float, float) override { return -1; }
    int32_t MountStepBase(int32_t) override { return 0; }
    bool ShowHiddenActors() override { return false; }
    void ProcessDuelResult() override {}

    float wind[3] = {};
    float windStrength = 0.0f;
};

// The framework's world as one with nothing under the mouse, no monsters, no own character, the
// detail display off and no death.
struct NullCursorWorld : ICursorWorld
{
    bool PickMonster(int32_t&) override { return false; }
    int32_t PickItem() override { return -1; }
    int32_t PickNpc() override { return -1; }
    bool OwnSelectedTarget(uint32_t&) override { return false; }
    bool MonsterPlace(uint32_t, float (&)[3], int32_t&, float&) override { return false; }
    bool GmDetailShown() override { return false; }
    bool OwnDeathFinished() override { return false; }
    bool OwnDeathState(int32_t&) override { return false; }
    void SetOwnDeathState(int32_t) override {}
    bool DuelProtected() override { return false; }
    float AreaBannerSeconds() override { return 0.0f; }
    void SetAreaBannerSeconds(float) override {}
    std::span<const char> AreaBannerImage() override { return {}; }
    bool StandOwnIdle() override { return false; }
    bool OwnPosition(float (&)[3]) override { return false; }
    bool OwnCharacterPose(OwnPose&) override { return false; }
    void SendOwnPosition() override {}
};

// Every map open ground.
struct NullViewRangeWorld : IViewRangeWorld
{
    bool InDungeonWithoutOverride() override { return false; }
};

// Every empty seam of the linked program gets its null object, and a program without player data
// a fresh, empty one (ThePlayerData); RemoveNullSeams empties again the seams that still hold one
// and destroys the fresh player data if it is still the program's.
void InstallNullSeams();
void RemoveNullSeams();
// The seams' null objects alone, into the seams that are empty (a test that removed one route of
// the program's table keeps a seam that answers).
void FillNullSeams();

// The null objects for a scope, for a program outside the tests (a benchmark) that runs the
// program's steps without its start-up.
class ScopedNullSeams
{
public:
    ScopedNullSeams() { InstallNullSeams(); }
    ~ScopedNullSeams() { RemoveNullSeams(); }
    ScopedNullSeams(const ScopedNullSeams&) = delete;
    ScopedNullSeams& operator=(const ScopedNullSeams&) = delete;
};

} // namespace testkit
