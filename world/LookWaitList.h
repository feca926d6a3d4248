#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

// What the handlers show about a character whose look (its name and faction) is on its way: each
// show is held under the character's id until the look comes, then run, oldest first. One that has
// waited WaitMs runs anyway; the show then finds no name and uses its nameless wording. The list is
// bounded, so that a server cannot grow it: a show past a bound runs at once. A character that
// leaves takes its held shows with it unshown.
class LookWaitList
{
public:
    using Show = std::function<void()>;
    // A look answers within a round trip; past this the wait is given up.
    static constexpr uint32_t WaitMs = 2000;
    static constexpr size_t MaxPerCharacter = 8;
    static constexpr size_t MaxHeld = 64;

    // Holds `show` for the character from `now` (milliseconds); past a bound it runs at once.
    void Hold(uint32_t characterId, uint32_t now, Show show);
    bool Holds(uint32_t characterId) const;
    size_t Count() const { return m_held.size(); }
    // The character's look came: its held shows run.
    void LookCame(uint32_t characterId);
    // Shows that have waited WaitMs or longer at `now` run. The time since is measured with
    // wrapping arithmetic, as the clock's differences are.
    void ShowOverdue(uint32_t now);
    // The character left: its held shows go unshown.
    void Drop(uint32_t characterId);
    // The world was left: every held show goes unshown.
    void Clear() { m_held.clear(); }

private:
    struct Held
    {
        uint32_t CharacterId;
        uint32_t Since;
        Show Run;
    };
    // Takes the held shows that match out of the list first, so that a show may hold or drop.
    template <typename Match> void RunTaken(Match match);

    std::deque<Held> m_held;
};
