// The system-message file: the input is "data/sysmsg-uni.txt" (UTF-16 after a byte-order mark),
// loaded into the table as at start-up; then every message it defined is asked for with the
// arguments set, the mode and result texts included, and the item grades are written.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/msgbox/MessageBox.h"
#include "shell/SysMsg.h"
#include "tests/fuzz/FuzzKit.h"
#include "tests/kit/StateQueries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::msgbox::SetHeadlessOverride(1);
    // The program's folder: files under "data/" open through the archive layer, which needs a
    // data file (empty here, with no index every path is a loose file).
    fuzzkit::WriteFile(fuzzkit::Scratch().Path() / "data.saf", nullptr, 0);
    std::filesystem::current_path(fuzzkit::Scratch().Path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 18)
        return 0;
    fuzzkit::WriteFile(fuzzkit::Scratch().Path() / "data/sysmsg-uni.txt", data, size);
    LoadSysMsgTable();
    platform::msgbox::ClearShownBoxes();

    SetMsgArg(MsgArgP, "player");
    SetMsgArg(MsgArgT, "target");
    SetMsgArg(MsgArgS, "skill");
    SetMsgArg(MsgArgI, "item");
    SetMsgArg(MsgArgR, "reason");
    SetMsgArg(MsgArgB, "block");
    MsgArgV = -7;
    MsgArgV2 = 2147483647;
    MsgArgV3 = 0;
    std::vector<int32_t> ids;
    for (const auto& [id, text] : SysMsgTable)
        ids.push_back(id);
    for (int32_t id : ids)
        for (uint8_t mode : {0, 1, 2, 3})
        {
            MsgArgHp = mode;
            MsgArgZz = static_cast<uint8_t>(mode * 5);
            GetMsg(id);
        }
    char grade[64];
    for (uint8_t g = 0; g < 12; ++g)
        FormatGradeText(g, grade, sizeof grade);
    return 0;
}
