// The repair window's cost box as the recording backend keeps the drawn texts.

#include <sstream>

#include "tests/ui/framework/InfoBoxKit.h"
#include "tests/ui/framework/RecordedQuads.h"
#include "ui/framework/CCursor.h"
#include "ui/framework/UiShell.h"
#include "ui/services/RepairBox.h"

namespace
{

using namespace uitest;

class RepairBoxTest : public InfoBoxFixture
{
protected:
    void SetUp() override
    {
        InfoBoxFixture::SetUp();
        messages.Set(5225, "Repair");
        messages.Set(5226, "Cost");
        messages.Set(5227, "Repair it");
        LoadTables();
    }

    // The texts the box draws, one "x y colour text" line each.
    std::string Drawn(const RepairBox& box)
    {
        Recorder()->ClearRecording();
        DrawRepairBox(box);
        std::ostringstream out;
        for (const DrawnText& t : RecordedTexts())
            out << t.x << ' ' << t.y << ' ' << std::hex << t.colour << std::dec << ' ' << t.text << '\n';
        return out.str();
    }
};

// "Repair all" at the repair window's fixed place; one item's cost at the mouse, kept on the
// screen.
TEST_F(RepairBoxTest, LinesAtTheWindowOrThePointer)
{
    RepairBox box;
    box.cost = 1234567;
    box.windowX = 100;
    box.windowY = 50;
    box.fixed = 255;
    EXPECT_EQ(Drawn(box), "142 297 ffffffff Repair\n"
                          "142 312 ffffffff Cost 1,234,567\n");
    box.fixed = 1;
    TheCursor.mouseX = 50;
    TheCursor.mouseY = 20;
    EXPECT_EQ(Drawn(box), "76 10 ffffffff Repair it\n"
                          "76 25 ffffffff Cost 1,234,567\n");
    TheCursor.mouseX = 500;
    TheCursor.mouseY = ScreenHeight + 40;
    const int32_t top = ScreenHeight - 50 + 10;
    EXPECT_EQ(Drawn(box), "420 " + std::to_string(top) + " ffffffff Repair it\n420 " +
                              std::to_string(top + 15) + " ffffffff Cost 1,234,567\n");
}

} // namespace
