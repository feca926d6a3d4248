// The readable sample's own checks: every caption of the table fits its room at the height it is
// drawn at (no ink outside the room, so no word is clipped), and every icon kind stands apart
// from every other by a clear pixel distance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tools/mkdata/Captions.h"
#include "tools/mkdata/IconPictures.h"
#include "tools/mkdata/Lettering.h"

namespace
{

// The room the pass draws the words in (a button's face inside its bevel) and the largest height.
mkdata::TextRoom DrawnRoom(const mkdata::Caption& c, int32_t& maxHeight)
{
    if (c.look == mkdata::CaptionLook::Button)
    {
        maxHeight = 18;
        return {c.roomX + 2, c.roomY + 1, c.roomW - 4, c.roomH - 2};
    }
    maxHeight = c.look == mkdata::CaptionLook::Title ? 18 : 14;
    return {c.roomX, c.roomY, c.roomW, c.roomH};
}

TEST(MkdataReadableSample, EveryCaptionFitsItsRoom)
{
    mkdata::Lettering letters;
    for (const mkdata::Caption& c : mkdata::CaptionTable())
    {
        SCOPED_TRACE(std::string(c.image) + ": " + c.text);
        int32_t maxHeight = 0;
        const mkdata::TextRoom room = DrawnRoom(c, maxHeight);
        ASSERT_GT(letters.FitHeight(c.text, room.w, room.h, maxHeight),
                  mkdata::Lettering::kSmallestHeight - 1)
            << "no readable height fits";
        // Drawn on a clear image with a margin round the room: every inked pixel lies in the room.
        constexpr int32_t kMargin = 12;
        mkdata::Image image =
            mkdata::SolidImage(uint32_t(room.w + 2 * kMargin), uint32_t(room.h + 2 * kMargin), 0);
        ASSERT_TRUE(letters.Draw(image, {kMargin, kMargin, room.w, room.h}, c.text, 0xFFFFFFFF, 0xFF000000,
                                 maxHeight));
        int32_t inked = 0, outside = 0;
        for (uint32_t y = 0; y < image.height; ++y)
            for (uint32_t x = 0; x < image.width; ++x)
            {
                if ((image.At(x, y) >> 24) == 0)
                    continue;
                ++inked;
                const bool in = int32_t(x) >= kMargin && int32_t(y) >= kMargin &&
                                int32_t(x) < kMargin + room.w && int32_t(y) < kMargin + room.h;
                outside += in ? 0 : 1;
            }
        EXPECT_GT(inked, 0);
        EXPECT_EQ(outside, 0) << "pixels of the word outside its room";
    }
}

// Mean difference per channel between two pictures of the same size (0..255).
double Distance(const mkdata::Image& a, const mkdata::Image& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.argb.size(); ++i)
        for (int shift : {16, 8, 0})
            sum += std::abs(int((a.argb[i] >> shift) & 0xFF) - int((b.argb[i] >> shift) & 0xFF));
    return sum / double(a.argb.size() * 3);
}

TEST(MkdataReadableSample, EveryIconKindDiffersFromEveryOther)
{
    constexpr int kKinds = int(mkdata::IconKind::Count);
    for (int hue : {0, 120, 240})
        for (int a = 0; a < kKinds; ++a)
            for (int b = a + 1; b < kKinds; ++b)
            {
                const mkdata::Image pa =
                    mkdata::IconPicture(mkdata::IconKind(a), mkdata::kIconPictureTexels, hue);
                const mkdata::Image pb =
                    mkdata::IconPicture(mkdata::IconKind(b), mkdata::kIconPictureTexels, hue);
                EXPECT_GT(Distance(pa, pb), 12.0) << "kinds " << a << " and " << b << " at hue " << hue;
            }
}

} // namespace
