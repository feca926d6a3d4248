#pragma once

// A small world for the world suites: a real CWorldMgr (it replaces TheWorldMgr for the test's
// life) over flat terrain at a chosen height, with actors placed by id through the world's own
// Add rules. Header only: the kit library itself does not link the world.

#include <cstdint>
#include <memory>

#include "actors/ICharacterWorld.h"
#include "tests/kit/ScopedGameCamera.h"
#include "tests/kit/ScopedInput.h"
#include "world/CWorldMgr.h"
#include "world/CharacterWorldLink.h"

namespace testkit
{

class SmallWorld
{
public:
    explicit SmallWorld(float ground = 0.0f, int32_t mapSize = 1024) : m_mapSize(mapSize)
    {
        DestroyWorldMgr();
        m_world = CreateWorldMgr();
        m_world->MapSize = static_cast<uint32_t>(mapSize);
        SetGround(ground);
        m_characterWorld = CharacterWorld;
        InstallCharacterWorld();
    }
    // The characters' world goes back to what it was (the kit's empty one in a test).
    ~SmallWorld()
    {
        CharacterWorld = m_characterWorld;
        DestroyWorldMgr();
    }
    SmallWorld(const SmallWorld&) = delete;
    SmallWorld& operator=(const SmallWorld&) = delete;

    CWorldMgr& World() { return *m_world; }
    CWorldMgr* operator->() { return m_world; }

    // Flat terrain at `height` (a clear of the world unloads it: set it again afterwards).
    void SetGround(float height)
    {
        m_world->Terrain.Create(m_mapSize);
        m_world->Terrain.Grid().Fill(height);
    }

    // Each adder builds the actor, lets `fill` set more fields, and adds it; null when the world
    // refused it (its id was present).
    template <typename Fill = void (*)(CCharacter&)>
    CCharacter* Character(
        uint32_t id, float x, float y, float z, Fill fill = [](CCharacter&) {})
    {
        auto c = MakeCharacter(id, x, y, z);
        fill(*c);
        return m_world->AddCharacter(std::move(c));
    }
    template <typename Fill = void (*)(CCharacter&)>
    CCharacter* Body(
        uint32_t id, float x, float y, float z, Fill fill = [](CCharacter&) {})
    {
        auto c = MakeCharacter(id, x, y, z);
        c->CorpseState = 1;
        fill(*c);
        return m_world->AddCharacter2(std::move(c));
    }
    CCharacter* Own(uint32_t id, float x, float y, float z)
    {
        CCharacter* own = Character(id, x, y, z);
        m_world->SetOwnCharacter(own);
        return own;
    }
    CMonster* Monster(uint32_t id, float x, float z)
    {
        auto m = std::make_unique<CMonster>();
        m->WorldId = id;
        m->Position[0] = x;
        m->Position[2] = z;
        return m_world->AddMonster(std::move(m));
    }
    CNpc* Npc(uint32_t id, float x, float z)
    {
        auto n = std::make_unique<CNpc>();
        n->WorldId = id;
        n->Position[0] = x;
        n->Position[2] = z;
        return m_world->AddNpc(std::move(n));
    }
    CItem* Item(uint32_t id, float x, float y, float z)
    {
        auto i = std::make_unique<CItem>();
        i->WorldId = id;
        i->Position[0] = x;
        i->Position[1] = y;
        i->Position[2] = z;
        return m_world->AddItem(std::move(i));
    }

private:
    static std::unique_ptr<CCharacter> MakeCharacter(uint32_t id, float x, float y, float z)
    {
        auto c = std::make_unique<CCharacter>();
        c->Id = id;
        c->Position[0] = x;
        c->Position[1] = y;
        c->Position[2] = z;
        return c;
    }

    // The program's world is never without the game camera its update and render move.
    ScopedGameCamera m_camera;
    // Nor without the input object its control step reads the keyboard flags from.
    ScopedInput m_input;
    CWorldMgr* m_world = nullptr;
    int32_t m_mapSize;
    ICharacterWorld* m_characterWorld = nullptr;
};

} // namespace testkit
