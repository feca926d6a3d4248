#pragma once

// The sound manager's effects recorded for one test: every keyed sound in hearing range as
// "type,id" and every file played by name as its name, with the position and range asked for.
// The manager is made when there is none (without a device nothing is heard) and removed again
// at the end; the recording hook is always removed.

#include <string>
#include <vector>

#include "engine/CSoundManager.h"
#include "tests/kit/ProgramTaps.h"

namespace testkit
{

class RecordingSoundManager
{
public:
    struct Played
    {
        std::string key; // "type,id" or the file name
        SoundVec position;
        float range;
    };

    RecordingSoundManager() : m_made(TheSoundManager == nullptr)
    {
        CreateSoundManager();
        SetSoundObserver(
            [this](const SoundRequest& r)
            {
                std::string key =
                    r.file ? std::string(r.file) : std::to_string(r.type) + "," + std::to_string(r.id);
                played.push_back(Played{std::move(key), r.position, r.range});
            });
    }
    ~RecordingSoundManager()
    {
        SetSoundObserver(nullptr);
        if (m_made)
            DestroySoundManager();
    }
    RecordingSoundManager(const RecordingSoundManager&) = delete;
    RecordingSoundManager& operator=(const RecordingSoundManager&) = delete;

    // The keys alone, oldest first.
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> keys;
        for (const Played& p : played)
            keys.push_back(p.key);
        return keys;
    }

    std::vector<Played> played;

private:
    bool m_made;
};

} // namespace testkit
