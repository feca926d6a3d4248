#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/PlayerDataRecords.h"
#include "ui/framework/IPetitionBox.h"

// The GM petition box: the oldest petition in a 400 x 400 box in the middle of the screen, where
// the game master holds, processes, deletes or forwards it with a note (and, to forward, the other
// GM's name) and sends the decision.
class CGMInterFace : public IPetitionBox
{
public:
    static constexpr size_t kNoteSize = 1024;
    static constexpr size_t kNameSize = 21;
    static constexpr int32_t kNoteLimit = 1000;
    static constexpr int32_t kNameLimit = 20;
    // Petition text and note lines: 56 bytes, 57 when the last character is double-byte.
    static constexpr size_t kLineBytes = 56;

    // The box keeps a copy of the petition: the list's record goes with a logout's reset while
    // the box may still be drawn.
    explicit CGMInterFace(const USER_QUQUE& petition);
    int32_t Process() override;
    void Render() override;
    // Category, petition id, time and name all alike.
    bool Shows(const USER_QUQUE& other) const override;

    // The maker the program installs for the interface manager.
    static std::unique_ptr<IPetitionBox> Make(const USER_QUQUE& petition);

    // The text cut into lines of kLineBytes, a double-byte character never split.
    static std::vector<std::string> SplitLines(const char* text);
    // "%.4d-%.2d-%.2d %.2d:%.2d:%.2d" of a packed time.
    static std::string FormatPackedTime(uint32_t time);
    // The header's server name: the chosen server of the list, empty when the choice lies outside.
    static std::string ChosenServerName();

    char note[kNoteSize] = {};
    int32_t action = 0; // 0 none, 1 hold, 2 process, 3 delete, 4 forward
    USER_QUQUE petition;
    char forwardName[kNameSize] = {};
    int32_t nameStage = 0;
    float blink = 0.0f;

private:
    void RebuildEditedText();
    void Decide(int32_t mouseX);
};
