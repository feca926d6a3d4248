#pragma once

#include <cstdint>

// What the framework asks of the world: what lies under the mouse (the world's own picking), where
// the hovered monster stands, and what the manager and the tooltips read of the world's state. The
// world lies below the interface; the program installs the answers (the seam table,
// app/Seams.cpp). Without them nothing is under the mouse and the world tells nothing.
class ICursorWorld
{
public:
    virtual ~ICursorWorld() = default;
    // The id of the monster, ground item or NPC under the mouse, -1 when none.
    virtual int32_t PickMonster() = 0;
    virtual int32_t PickItem() = 0;
    virtual int32_t PickNpc() = 0;
    // The own character's selected target; false while there is no own character.
    virtual bool OwnSelectedTarget(uint32_t& target) = 0;
    // A monster's position, table id and height; false when the world has no monster of that id.
    virtual bool MonsterPlace(uint32_t id, float (&position)[3], int32_t& monsterId, float& height) = 0;
    // Whether a game master switched the world's detail display on (tooltips add table places).
    virtual bool GmDetailShown() = 0;
    // Whether the own character's dying has ended (it lies dead: the NPC windows close).
    virtual bool OwnDeathFinished() = 0;
};

extern ICursorWorld* CursorWorld;
