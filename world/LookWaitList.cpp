/*
 * Holds deferred shows per character in arrival order, and runs or discards them as looks arrive,
 * time out or characters leave. Hold enforces the bounds; LookCame and ShowOverdue both run
 * through RunTaken; Drop and Clear discard without running.
 */
#include "world/LookWaitList.h"

#include <algorithm>
#include <utility>
#include <vector>

void LookWaitList::Hold(uint32_t characterId, uint32_t now, Show show)
{
    // An empty show is neither held nor run.
    if (!show)
        return;
    const auto own = std::count_if(m_held.begin(), m_held.end(),
                                   [characterId](const Held& h) { return h.CharacterId == characterId; });
    if (m_held.size() >= MaxHeld || size_t(own) >= MaxPerCharacter)
    {
        show();
        return;
    }
    m_held.push_back(Held{characterId, now, std::move(show)});
}

bool LookWaitList::Holds(uint32_t characterId) const
{
    return std::any_of(m_held.begin(), m_held.end(),
                       [characterId](const Held& h) { return h.CharacterId == characterId; });
}

template <typename Match> void LookWaitList::RunTaken(Match match)
{
    std::vector<Show> taken;
    // Taken in list order, so the oldest held show runs first.
    for (auto it = m_held.begin(); it != m_held.end();)
    {
        if (match(*it))
        {
            taken.push_back(std::move(it->Run));
            it = m_held.erase(it);
        }
        else
            ++it;
    }
    for (Show& show : taken)
        show();
}

void LookWaitList::LookCame(uint32_t characterId)
{
    if (m_held.empty())
        return;
    RunTaken([characterId](const Held& h) { return h.CharacterId == characterId; });
}

void LookWaitList::ShowOverdue(uint32_t now)
{
    if (m_held.empty())
        return;
    // Unsigned subtraction: a now of 100 after a Since of 4294967000 gives 396, not a huge wait.
    RunTaken([now](const Held& h) { return now - h.Since >= WaitMs; });
}

void LookWaitList::Drop(uint32_t characterId)
{
    std::erase_if(m_held, [characterId](const Held& h) { return h.CharacterId == characterId; });
}
