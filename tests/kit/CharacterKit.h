#pragma once

// Shared pieces of the character suites: action lists built in memory, a character that counts
// its sounds and hit results, and the sample data folder (models, cloak lists, item table) read
// as the running program reads it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actors/CCharacter.h"
#include "actors/CCharacterModelSets.h"
#include "actors/models/CAniListData.h"
#include "engine/SAIndex.h"
#include "gamedata/CPlayerData.h"
#include "shell/LaunchOptions.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/Writers.h"
#include "world/CWorldMgr.h"

namespace charkit
{

struct Motion
{
    int32_t id;
    int32_t frames;
    int32_t endMode = 1;
    int32_t next = 0;
    float hit = 0.0f;
    float secondHit = 0.0f;
};

// An action list whose named motions are loaded animations without bones.
inline std::unique_ptr<CAniListData> ActionList(const std::vector<Motion>& motions, int32_t count = 126)
{
    auto list = std::make_unique<CAniListData>();
    list->entries.resize(static_cast<size_t>(count));
    for (const Motion& m : motions)
    {
        auto a = std::make_unique<CAnimation>();
        a->frameCount = m.frames;
        a->endMode = m.endMode;
        a->nextMotion = m.next;
        a->hitFrame = m.hit;
        a->secondHitFrame = m.secondHit;
        a->loaded = 1;
        list->entries[static_cast<size_t>(m.id)] = std::move(a);
    }
    list->count = count;
    list->permanent = 1;
    list->loaded.store(1);
    return list;
}

// Counts what the combat presentation would play.
class CountingCharacter : public CCharacter
{
public:
    void PlayFootstep() override { ++footsteps; }
    void PlaySwingSound() override { ++swings; }
    void PlayHitSound(const float*) override { ++hitSounds; }
    int32_t footsteps = 0, swings = 0, hitSounds = 0;
};

// The sample data folder in a temporary working folder, with the item table loaded into the
// player data (made when there is none) and loader threads off.
class SampleData
{
public:
    explicit SampleData(const mkdata::ItemTable& items = mkdata::SampleItemTable()) : m_cwd(m_dir.Path())
    {
        mkdata::DataFolder folder;
        mkdata::WriteActorModels(folder);
        mkdata::WriteCloakLists(folder);
        folder.AddMember("data/Item/item.SData", mkdata::EncodeSData(mkdata::ItemBody(items)));
        std::string error;
        EXPECT_TRUE(folder.Write(m_dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        EXPECT_TRUE(SALoadIndex());
        ThreadedLoading = 0;
        // A player data a test installed already takes the table; otherwise one is made for it.
        m_madePlayerData = ThePlayerData == nullptr;
        CPlayerData* pd = ThePlayerData ? ThePlayerData : CreatePlayerData();
        EXPECT_TRUE(pd->GameTables.LoadItemTable("data/Item", "item.SData"));
    }
    ~SampleData()
    {
        // The characters hold references into the lists: they go first.
        if (TheWorldMgr)
            TheWorldMgr->ClearWorld(true);
        CharacterModels().ClearAll();
        if (m_madePlayerData)
            DestroyPlayerData();
        ThreadedLoading = 1;
        SAFreeIndex();
    }
    SampleData(const SampleData&) = delete;
    SampleData& operator=(const SampleData&) = delete;

private:
    bool m_madePlayerData = false;
    testkit::TempDir m_dir;
    testkit::ScopedWorkingDir m_cwd;
};

} // namespace charkit
