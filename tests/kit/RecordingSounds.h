#pragma once

// The player data's camera sounds recorded for one test: every wave asked for, with its distance,
// as "wave@distance". The checked hook answers `plays`. The hooks are removed again at the end.

#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"

namespace testkit
{

class RecordingSounds
{
public:
    explicit RecordingSounds(CPlayerData& pd) : m_pd(pd)
    {
        m_pd.Hooks.PlayCameraSound = [this](const char* wave, float distance) { Note(wave, distance); };
        m_pd.Hooks.PlayCameraSoundChecked = [this](const char* wave, float distance)
        {
            Note(wave, distance);
            return plays;
        };
    }
    ~RecordingSounds()
    {
        m_pd.Hooks.PlayCameraSound = nullptr;
        m_pd.Hooks.PlayCameraSoundChecked = nullptr;
    }
    RecordingSounds(const RecordingSounds&) = delete;
    RecordingSounds& operator=(const RecordingSounds&) = delete;

    std::vector<std::string> played;
    bool plays = true;

private:
    void Note(const char* wave, float distance)
    {
        played.push_back(std::string(wave ? wave : "") + "@" + std::to_string(int(distance)));
    }

    CPlayerData& m_pd;
};

} // namespace testkit
