#pragma once

// Steps the service E2E runs share: standing in the world, clicking a point of the screen, dragging
// from one point to another, talking to an NPC standing beside the player until its dialog opens,
// and keeping the frame as shown for a look by eye.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "shell/ScreenState.h"
#include "shell/UiRequest.h"
#include "tests/kit/PreGameDriver.h"
#include "tools/mkdata/ImageWriter.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/services/CTalk.h"
#include "world/CWorldMgr.h"

namespace servicee2e
{

using Point = std::pair<int32_t, int32_t>;

inline CInterfaceMgr* Mgr()
{
    return CurrentInterfaceMgr();
}

inline bool StandsInTheWorld()
{
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    return ScreenState == StateWorld && own && own->Loaded && Mgr();
}

inline bool LeftIs(int32_t state)
{
    return TheInput && TheInput->GetLeftState() == state;
}

// A point of the NPC's body on the screen, `height` of the way up (the middle by default).
inline Point NpcOnScreen(uint32_t npcId, float height = 0.5f)
{
    const CNpc* n = TheWorldMgr ? TheWorldMgr->GetNpc(npcId) : nullptr;
    if (!n)
        return {0, 0};
    const GfxVector3 body(n->Position[0], n->Position[1] + n->Height * height, n->Position[2]);
    const GfxViewport viewport{0, 0, uint32_t(ScreenWidth), uint32_t(ScreenHeight), 0.0f, 1.0f};
    const GfxVector3 s =
        Vec3Project(body, viewport, TheRenderer.projection, TheRenderer.view, GfxMatrix(1.0f));
    return {int32_t(s.x), int32_t(s.y)};
}

inline void ClickAt(testkit::PreGameDriver& d, const std::string& what, std::function<Point()> where)
{
    auto at = std::make_shared<Point>();
    d.Do(
         what + ": over it",
         [&d, at, where]
         {
             *at = where();
             d.MoveMouseNow(at->first, at->second);
         },
         [at]
         { return LeftIs(0) && TheInput->GetMouseX() == at->first && TheInput->GetMouseY() == at->second; })
        .Do(
            what + ": press", [&d] { d.MouseButtonNow(true); }, [] { return LeftIs(1) || LeftIs(3); })
        .Do(
            what + ": release", [&d] { d.MouseButtonNow(false); }, [] { return LeftIs(0); });
}

// A drag from one point to another, both known when the step runs; `dropped` ends it.
inline void Drag(testkit::PreGameDriver& d, const std::string& what, std::function<Point()> from,
                 std::function<Point()> to, std::function<bool()> picked, std::function<bool()> dropped)
{
    auto at = std::make_shared<Point>();
    d.Do(
         what + ": over it",
         [&d, at, from]
         {
             *at = from();
             d.MoveMouseNow(at->first, at->second);
         },
         [at]
         { return LeftIs(0) && TheInput->GetMouseX() == at->first && TheInput->GetMouseY() == at->second; })
        .Do(
            what + ": picked", [&d] { d.MouseButtonNow(true); }, std::move(picked))
        .Do(
            what + ": moved",
            [&d, at, to]
            {
                *at = to();
                d.MoveMouseNow(at->first, at->second);
            },
            [at] { return TheInput->GetMouseX() == at->first && TheInput->GetMouseY() == at->second; })
        .Do(
            what + ": dropped", [&d] { d.MouseButtonNow(false); }, std::move(dropped));
}

// The frame as shown, written as a TGA into the folder SERVICES_E2E_SHOTS names (for a look by
// eye); nothing without it.
inline void KeepShot(testkit::PreGameDriver& d, const std::string& name)
{
    d.Do(
        "a look: " + name,
        [name]
        {
            const char* folder = std::getenv("SERVICES_E2E_SHOTS");
            if (!folder || !TheRenderer.Device())
                return;
            mkdata::Image image;
            TheRenderer.Device()->ReadBackBuffer(image.argb, image.width, image.height);
            const std::string tga = mkdata::EncodeTga32(image);
            if (FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb"))
            {
                std::fwrite(tga.data(), 1, tga.size(), f);
                std::fclose(f);
            }
        },
        [] { return true; });
}

// The heights on an NPC's body TalkTo aims its clicks at, in turn.
inline constexpr float kTalkAims[] = {0.5f, 0.8f, 0.2f};

// What TalkTo sees of the talk, printed every 1000th poll: a talk takes a few dozen, so a run that
// never gets the dialog says where it stood.
inline void SayWhereTheTalkStands(uint32_t poll, uint32_t npcId, int phase, size_t aim)
{
    if (poll % 1000 != 0)
        return;
    const CNpc* npc = TheWorldMgr ? TheWorldMgr->GetNpc(npcId) : nullptr;
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    const Point p = NpcOnScreen(npcId, kTalkAims[aim % std::size(kTalkAims)]);
    std::fprintf(
        stderr,
        "talk state: phase %d aim %zu at %d,%d mouse %d,%d left %d pick %d request %d talk %d "
        "dialog npc %u own %.3f,%.3f,%.3f target %u action mode %d action state %d npc %s%.3f,%.3f,%.3f "
        "moving %d\n",
        phase, aim, p.first, p.second, TheInput ? TheInput->GetMouseX() : -1,
        TheInput ? TheInput->GetMouseY() : -1, TheInput ? TheInput->GetLeftState() : -1,
        TheWorldMgr ? TheWorldMgr->PickNpc() : -1, int(PendingUiRequest), Mgr() && Mgr()->talk ? 1 : 0,
        ThePlayerData->NpcObjectId, own ? own->Position[0] : 0.0f, own ? own->Position[1] : 0.0f,
        own ? own->Position[2] : 0.0f, own ? own->SelectedTarget : 0u,
        TheWorldMgr ? TheWorldMgr->Control.ActionMode : -1, own ? int(own->ActionState) : -1,
        npc ? "" : "(none) ", npc ? npc->Position[0] : 0.0f, npc ? npc->Position[1] : 0.0f,
        npc ? npc->Position[2] : 0.0f, npc ? npc->Moving : 0);
}

// The NPC clicked until its dialog opens (a click selects it, the next walks up and talks; a
// click can fall between the polls on a loaded machine). Each click aims at the next of three
// heights on the body: on the small screen the chat window or the own character can cover the
// middle of an NPC that a player would click higher or lower. No click goes while the dialog is on
// its way: after a long frame's step the player stands in the NPC, the dialog opens over its body,
// and a click there would land on the dialog's buttons.
inline void TalkTo(testkit::PreGameDriver& d, uint32_t npcId)
{
    auto phase = std::make_shared<int>(0);
    auto aim = std::make_shared<size_t>(0);
    auto polls = std::make_shared<uint32_t>(0);
    d.WaitUntil("the NPC dialog",
                [&d, phase, aim, polls, npcId]
                {
                    SayWhereTheTalkStands(++*polls, npcId, *phase, *aim);
                    if (Mgr()->talk != nullptr && ThePlayerData->NpcObjectId == npcId)
                    {
                        if (*phase == 1)
                        {
                            d.MouseButtonNow(false);
                            *phase = 2;
                        }
                        return LeftIs(0);
                    }
                    if (*phase == 0)
                    {
                        const Point p = NpcOnScreen(npcId, kTalkAims[*aim % std::size(kTalkAims)]);
                        if (TheInput->GetMouseX() != p.first || TheInput->GetMouseY() != p.second)
                            d.MoveMouseNow(p.first, p.second);
                        else if (RequestIs(UiRequest::None) && TheWorldMgr->PickNpc() == int32_t(npcId) &&
                                 LeftIs(0))
                        {
                            d.MouseButtonNow(true);
                            *phase = 1;
                        }
                    }
                    else if (*phase == 1 && (LeftIs(1) || LeftIs(3)))
                    {
                        d.MouseButtonNow(false);
                        *phase = 2;
                    }
                    else if (*phase == 2 && LeftIs(0))
                    {
                        *phase = 0;
                        ++*aim;
                    }
                    return false;
                })
        .Pause("its buttons faded in", 400);
}

// The own character can act and be acted on: world control drops every click while its corpse
// state is above 1 (dead or a spirit), and only a living character's state is 0.
inline bool OwnAlive()
{
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    return own && own->CorpseState == 0;
}

// The screen point of the ground `ahead` units before the own character's feet, along its facing,
// as the last frame projected it (the camera looks over the character's back, so it is in view).
inline Point GroundAhead(float ahead)
{
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    if (!own)
        return {0, 0};
    GfxVector3 ground{own->Position[0] + own->Facing[0] * ahead, own->Position[1] - 0.9f,
                      own->Position[2] + own->Facing[2] * ahead};
    GfxVector3 screen{};
    TheRenderer.Project(&screen, &ground);
    return {int32_t(screen.x), int32_t(screen.y)};
}

// A click on the ground a few units ahead: the character walks there and tells the server, whose
// count of the own movement reports `reports` gives.
inline void WalkByAGroundClick(testkit::PreGameDriver& d, std::function<size_t()> reports)
{
    auto before = std::make_shared<size_t>(0);
    auto from = std::make_shared<std::pair<float, float>>();
    d.Do("the reports so far",
         [reports, before, from]
         {
             *before = reports();
             const CCharacter* own = TheWorldMgr->OwnCharacter;
             *from = {own->Position[0], own->Position[2]};
         });
    ClickAt(d, "the ground ahead", [] { return GroundAhead(4.0f); });
    d.WaitUntil("walked there and reported it",
                [reports, before, from]
                {
                    const CCharacter* own = TheWorldMgr->OwnCharacter;
                    const float dx = own->Position[0] - from->first, dz = own->Position[2] - from->second;
                    return reports() > *before && dx * dx + dz * dz > 1.0f;
                });
}

// The dialog's service button.
inline void ChooseTheService(testkit::PreGameDriver& d)
{
    ClickAt(d, "the service button",
            []
            {
                const CButton& b = dynamic_cast<const CTalk&>(*Mgr()->talk).serviceButton;
                return Point{b.screenX + 20, b.screenY + 10};
            });
}

// The OK of a question box (CMessage) with OK and Cancel.
inline Point MessageOk(const CMessage& box)
{
    return Point{box.x + 46 + 30, box.y + 175 + 12};
}

} // namespace servicee2e
