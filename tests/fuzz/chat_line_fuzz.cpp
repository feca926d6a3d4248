// Chat lines as the server's speech brings them: the bytes after the first are printed into the
// message log (cut into pane lines, a line's colour code carried to its continuation lines), the
// chat window draws both panes on the recording device (colour tags on, the viewer's own chat
// colour from the first byte), and every lower-pane line is read for its colour tag and for the
// name a click on it whispers to. The first byte also chooses the region (its character rule) and
// the message type.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "gamedata/CPlayerData.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/region/IGlobalDefine.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "tests/fuzz/FuzzKit.h"
#include "tests/kit/ScopedInput.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/StateQueries.h"
#include "tools/mkdata/Writers.h"
#include "ui/social/CChat.h"
#include "ui/social/MessageMgr.h"

namespace
{

class ChatFeatures : public IGlobalDefine
{
public:
    int32_t GetServiceRegion() override { return ServiceRegion; }
    bool IsDefined(int32_t featureId) override { return featureId == 11 || featureId == 75; }
    void TraceSend(const char*) override {}
};

void CheckLine(const ChatLine& line)
{
    if (std::memchr(line.text, 0, sizeof line.text) == nullptr)
        fuzzkit::Fail("a pane line without its terminator");
    const size_t length = std::strlen(line.text);
    CChat::TaggedLine parts;
    if (CChat::SplitColourTag(line.text, parts))
    {
        if (parts.before.size() + 8 + parts.coloured.size() + parts.after.size() != length)
            fuzzkit::Fail("the pieces of a tagged line are not the line");
        if (std::string(line.text).compare(parts.before.size() + 8, parts.coloured.size(), parts.coloured) !=
            0)
            fuzzkit::Fail("the coloured piece is not the text after the tag");
        if (parts.palette < 0 || parts.palette > 99)
            fuzzkit::Fail("a palette index of more than two digits");
    }
    for (int32_t clickX : {0, 3, 40, 120, 324})
    {
        std::string name;
        if (!CChat::LineClickName(line.text, clickX, name))
            continue;
        const char* colon = std::strchr(line.text, ':');
        if (!colon || name.size() > size_t(colon - line.text))
            fuzzkit::Fail("a clicked name longer than the text before the colon");
        if (name.find(':') != std::string::npos)
            fuzzkit::Fail("a clicked name holding the colon");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ChatFeatures features;
    static std::unique_ptr<GfxDevice> device = std::make_unique<GfxRecordingDevice>(1024, 768);
    static const bool ready = []
    {
        // The message log reads its table, with the channel names the clicks look for, from the
        // scratch folder; the chat window keeps its settings there.
        std::filesystem::current_path(fuzzkit::Scratch().Path());
        const std::string table = mkdata::EncodeSysMsgFile({{5086, "Normal"},
                                                            {5377, "Whisper"},
                                                            {5087, "Party"},
                                                            {5088, "Guild"},
                                                            {5089, "Shout"},
                                                            {5388, "World"}});
        fuzzkit::WriteFile(fuzzkit::Scratch().Path() / "data/sysmsg-uni.txt",
                           reinterpret_cast<const uint8_t*>(table.data()), table.size());
        // Loose files are read beside a data file, which may be empty.
        fuzzkit::WriteFile(fuzzkit::Scratch().Path() / "data.saf", nullptr, 0);
        platform::msgbox::SetHeadlessOverride(1);
        TheGlobalDefine = &features;
        ScreenWidth = 1024;
        ScreenHeight = 768;
        CreatePlayerData();
        return true;
    }();
    (void)ready;
    if (size < 1 || size > 4096)
        return 0;
    static const int32_t regions[] = {7, 3, 5, 1};
    ScopedServiceRegion region(regions[data[0] & 3]);
    // Speech types of both panes: normal, area, whisper, party, the union's and a monster's.
    static const int32_t types[] = {9, 14, 11, 10, 31, 15, 7, 30};
    const int32_t type = types[(data[0] >> 2) & 7];

    MessageMgr messages;
    MessageMgr* before = TheMessageMgr;
    TheMessageMgr = &messages;
    // Zero bytes end one received line and start the next, as lines arrive one by one.
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    for (size_t start = 0; start <= bytes.size();)
    {
        size_t end = bytes.find('\0', start);
        if (end == std::string::npos)
            end = bytes.size();
        messages.Print(type, bytes.substr(start, end - start).c_str());
        start = end + 1;
    }
    for (int pane = 0; pane < 2; ++pane)
    {
        if (messages.Pane(pane).size() != size_t(MessageMgr::kPaneLines) ||
            messages.LineCount(pane) > MessageMgr::kPaneLines)
            fuzzkit::Fail("a pane holding more lines than it keeps");
        for (const auto& line : messages.Pane(pane))
            CheckLine(*line);
    }

    // Drawn with the device (widths from the renderer); printed above without it (6 pixels a byte),
    // so that lines wrap.
    std::swap(TheRenderer.device, device);
    {
        testkit::ScopedInput input; // the window keeps its keyboard flags there
        CChat chat;
        chat.chatColour = data[0] >> 5;
        chat.alwaysShowBackground = 1;
        chat.backgroundShown = 1;
        chat.upperBar.SetPos(float(data[0] & 1));
        chat.Render();
    }
    std::swap(TheRenderer.device, device);
    static_cast<GfxRecordingDevice&>(*device).ClearRecording();
    TheMessageMgr = before;
    return 0;
}
