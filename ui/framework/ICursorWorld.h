#pragma once

#include <cstdint>
#include <span>

// What the framework asks of the world: what lies under the mouse (the world's own picking), where
// the hovered monster stands, and what the manager, its notices, timers and title bar and the
// tooltips read and change of the world's state. The
// world lies below the interface; the program installs the answers (the seam table,
// app/Seams.cpp). Without them nothing is under the mouse and the world tells nothing.
class ICursorWorld
{
public:
    virtual ~ICursorWorld() = default;
    // The id of the monster, ground item or NPC under the mouse, -1 when none. The monster's pick
    // answers false when there is nothing to pick in at all (no world answers): the cursor then
    // keeps the hovered monster and its mode as they were.
    virtual bool PickMonster(int32_t& id) = 0;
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
    // The own character's death state (0 alive); false while there is no own character. Setting it
    // does nothing without one.
    virtual bool OwnDeathState(int32_t& state) = 0;
    virtual void SetOwnDeathState(int32_t state) = 0;
    // Whether the duel under way protects its loser (a death in it costs nothing).
    virtual bool DuelProtected() = 0;
    // The area banner: its seconds left (0 while none is shown) and its image's name as the world
    // holds it (a fixed field, terminated only when shorter than the field).
    virtual float AreaBannerSeconds() = 0;
    virtual void SetAreaBannerSeconds(float seconds) = 0;
    virtual std::span<const char> AreaBannerImage() = 0;
    // The own cast ran out: the own character stands idle, its motion back to the first; false while
    // there is no own character.
    virtual bool StandOwnIdle() = 0;
    // The own character's position; false while there is no own character.
    virtual bool OwnPosition(float (&position)[3]) = 0;
    // The own character's pose, read by the quit countdown; false while there is no own character.
    struct OwnPose
    {
        bool seated = false;
        bool moving = false;
        bool mounted = false; // on a mount or vehicle, or transformed into one
    };
    virtual bool OwnCharacterPose(OwnPose& pose) = 0;
    // Reports the own character's position to the server.
    virtual void SendOwnPosition() = 0;
};

extern ICursorWorld* CursorWorld;
