#pragma once

// Windows that play their own effects (the faction choice, the card game) keep them in lists of
// particle systems and step them once a frame.

#include "gamedata/CList.h"
#include "render/CParticleSystem.h"

namespace uihelpers
{

// Steps every system of the lists; a finished (or empty) one is dropped.
template <typename Lists> void StepParticleLists(Lists& lists)
{
    for (CList<CParticleSystem>& list : lists)
    {
        list.First();
        while (!list.AtEnd())
        {
            CParticleSystem* system = list.Current();
            if (!system || !system->Update())
                list.DeleteCurrent();
            else
                list.Next();
        }
    }
}

} // namespace uihelpers
