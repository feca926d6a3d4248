/*
 * Each override appends one line to Calls in call order; loads go through Load and clears through
 * Clear, so every line begins with its kind word, which is what Of filters on.
 */
#pragma once

// A character list loader that loads nothing and writes down every call, in order, as
// "action 3 data/Character/Human/huwm_action.ALT", "clear-body 17", "shadows 1" and so on. A file
// named in Fail makes its load fail.

#include <cstdint>
#include <string>
#include <vector>

#include "world/ICharacterListLoader.h"

namespace testkit
{

class RecordingListLoader : public ICharacterListLoader
{
public:
    std::vector<std::string> Calls;
    // Matched against the file argument alone, without the folder; while it is empty every load
    // returns true.
    std::string Fail;

    void FreeShadowMeshes() override { Calls.push_back("free-shadows"); }
    bool LoadShadowMeshes(int32_t factionSet) override
    {
        // Always succeeds; the faction set is the only thing recorded.
        Calls.push_back("shadows " + std::to_string(factionSet));
        return true;
    }
    bool LoadAction(int32_t code, const char* folder, const char* file) override
    {
        return Load("action", code, folder, file);
    }
    void ClearAction(int32_t code) override { Clear("clear-action", code); }
    bool LoadHelmet(int32_t code, const char* folder, const char* file) override
    {
        return Load("helmet", code, folder, file);
    }
    void ClearHelmet(int32_t code) override { Clear("clear-helmet", code); }
    bool LoadBody(int32_t index, const char* folder, const char* file) override
    {
        return Load("body", index, folder, file);
    }
    void ClearBody(int32_t index) override { Clear("clear-body", index); }
    bool LoadCloth(int32_t index, const char* folder, const char* file) override
    {
        return Load("cloth", index, folder, file);
    }
    void ReleaseCloth(int32_t index) override { Clear("release-cloth", index); }

    // The calls that start with a word.
    std::vector<std::string> Of(const std::string& word) const
    {
        std::vector<std::string> out;
        // A line matches when it begins with the word and a space: Of("body") takes "body 17 f/x"
        // but not "clear-body 17", and "free-shadows", having no space after it, is never found.
        for (const std::string& c : Calls)
            if (c.compare(0, word.size() + 1, word + " ") == 0)
                out.push_back(c);
        return out;
    }

private:
    bool Load(const char* kind, int32_t index, const char* folder, const char* file)
    {
        // Recorded before the result is decided, so a failed load still appears, as in "helmet 5
        // f/h.bmd".
        Calls.push_back(std::string(kind) + " " + std::to_string(index) + " " + folder + "/" + file);
        return Fail.empty() || Fail != file;
    }
    void Clear(const char* kind, int32_t index)
    {
        Calls.push_back(std::string(kind) + " " + std::to_string(index));
    }
};

} // namespace testkit
