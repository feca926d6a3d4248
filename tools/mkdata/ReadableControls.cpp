#include "tools/mkdata/ReadableControls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mkdata
{

namespace
{

const std::string kControlImages = "data/interface/";

// A sunken field on a window's background: a light lower-right edge, a dark upper-left one and a
// near-black inside, so that an empty box or field reads as a hollow.
void DrawWell(Image& image, int32_t x, int32_t y, int32_t w, int32_t h)
{
    FillRect(image, x, y, w, h, 0xFFB8B4A8u);
    FillRect(image, x, y, w - 1, h - 1, 0xFF383430u);
    FillRect(image, x + 1, y + 1, w - 2, h - 2, 0xFF0E1014u);
}

// The wells of one window image: check boxes of 16 x 16 pixels at the places the window puts
// them, on a background whose `texH` texture rows are drawn `drawnH` pixels high.
struct BoxPlaces
{
    const char* image;
    int32_t texH, drawnH;
    std::vector<std::array<int32_t, 2>> boxes;
};

const std::vector<BoxPlaces>& CheckBoxPlaces()
{
    static const std::vector<BoxPlaces> table = {
        {"option_graphic.tga", 1, 1, {{35, 404}, {156, 404}, {35, 428}, {156, 428}, {35, 451}, {156, 451}}},
        {"option_sound.tga", 256, 416, {{34, 285}, {128, 285}, {34, 315}}},
        {"option_user.tga",
         1,
         1,
         {{34, 83},
          {137, 83},
          {241, 83},
          {34, 202},
          {137, 202},
          {34, 228},
          {137, 228},
          {34, 306},
          {137, 306},
          {241, 306},
          {34, 332},
          {137, 332},
          {241, 332},
          {34, 358},
          {137, 358},
          {241, 358}}},
        {"login.tga", 1, 1, {{147, 102}}},
        {"auction_objectsearch.tga", 1, 1, {{35, 67}, {86, 67}}},
        // The writer frames the notice's box, but the window's flat ground is repainted over it.
        {"notice.TGA", 1, 1, {{123, 458}}},
    };
    return table;
}

void DressWells(ImageSet& images)
{
    constexpr int32_t kBox = 16;
    for (const BoxPlaces& p : CheckBoxPlaces())
        if (Image* image = images.Find(kControlImages + p.image))
            for (const auto& [x, y] : p.boxes)
            {
                const int32_t top = y * p.texH / p.drawnH;
                const int32_t h = std::max(3, (y + kBox) * p.texH / p.drawnH - top);
                DrawWell(*image, x, top, kBox, h);
            }
    // Text fields: the auction's name (its text from (465, 71), 100 pixels wide), the login's
    // account and password (from (84, 56) and (84, 81), 150 wide), the count dialog's number
    // (taking clicks on (25, 35)-(106, 49), its digits from (30, 37)), and the letter writing
    // window's recipient and text (taking clicks on (176, 62)-(336, 78) and (176, 86)-(336, 102)),
    // its money (right-aligned to 332 at y 114) and its item slot (a 32-pixel icon at (47, 79)), for
    // a letter and for a payment-on-delivery letter.
    const struct
    {
        const char* image;
        int32_t x, y, w, h;
    } fields[] = {{"auction_objectsearch.tga", 461, 67, 108, 20},
                  {"login.tga", 81, 53, 156, 19},
                  {"login.tga", 81, 78, 156, 19},
                  {"change_item.tga", 25, 34, 82, 17},
                  {"Letter_Bg_Write.tga", 176, 62, 161, 17},
                  {"Letter_Bg_Write.tga", 176, 86, 161, 17},
                  {"Letter_Bg_Write.tga", 176, 111, 161, 17},
                  {"Letter_Bg_Write.tga", 46, 78, 34, 34},
                  {"Letter_Bg_Claim.tga", 176, 62, 161, 17},
                  {"Letter_Bg_Claim.tga", 176, 86, 161, 17},
                  {"Letter_Bg_Claim.tga", 176, 111, 161, 17},
                  {"Letter_Bg_Claim.tga", 46, 78, 34, 34}};
    for (const auto& f : fields)
        if (Image* image = images.Find(kControlImages + f.image))
            DrawWell(*image, f.x, f.y, f.w, f.h);
}

// The option pages' sliders as the options window places them (left end, top, length; 16 high).
// The window draws each slider's knob only: the groove it slides in belongs to the page's picture.
struct SliderPlaces
{
    const char* image;
    int32_t texH, drawnH;
    std::vector<std::array<int32_t, 3>> sliders;
};

const std::vector<SliderPlaces>& SliderTrackPlaces()
{
    static const std::vector<SliderPlaces> table = {
        {"option_graphic.tga", 1, 1, {{12, 170, 287}, {12, 220, 287}, {12, 270, 287}, {12, 320, 287}}},
        {"option_sound.tga", 256, 416, {{13, 92, 230}, {13, 142, 230}, {13, 192, 230}}},
        {"option_user.tga", 1, 1, {{14, 126, 230}}},
    };
    return table;
}

// A sunken groove 6 pixels high through the middle of each slider's row, its whole length; on a
// stretched page the rows round to the drawn middle, at least 4 of them so that it keeps an inside.
void DressSliderTracks(ImageSet& images)
{
    constexpr float kKnob = 16.0f, kGroove = 6.0f;
    for (const SliderPlaces& p : SliderTrackPlaces())
        if (Image* image = images.Find(kControlImages + p.image))
            for (const auto& [x, y, length] : p.sliders)
            {
                const float scale = float(p.texH) / float(p.drawnH);
                const int32_t rows = std::max(4, int32_t(std::lround(kGroove * scale)));
                const int32_t top = int32_t(std::lround((float(y) + kKnob / 2) * scale - float(rows) / 2));
                DrawWell(*image, x, top, length, rows);
            }
}

using Inside = std::function<bool(float, float)>;

// Paints the shape over the image's rectangle (x0, y0, w, h) in `colour` of the point, with its
// edge smoothed by 4 x 4 samples a texel.
void Paint(Image& image, int32_t x0, int32_t y0, int32_t w, int32_t h, const Inside& inside,
           const std::function<uint32_t(float, float)>& colour)
{
    for (int32_t y = std::max(0, y0); y < std::min(int32_t(image.height), y0 + h); ++y)
        for (int32_t x = std::max(0, x0); x < std::min(int32_t(image.width), x0 + w); ++x)
        {
            uint32_t hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits +=
                        inside(float(x) + (float(sx) + 0.5f) / 4, float(y) + (float(sy) + 0.5f) / 4) ? 1 : 0;
            if (hits == 0)
                continue;
            uint32_t& texel = image.argb[size_t(y) * image.width + size_t(x)];
            texel = Blend(texel, colour(float(x) + 0.5f, float(y) + 0.5f), hits * 255 / 16);
        }
}

uint32_t Between(uint32_t a, uint32_t b, float t)
{
    return Blend(a | 0xFF000000u, b | 0xFF000000u, uint32_t(std::clamp(t, 0.0f, 1.0f) * 255.0f));
}

// The bag picture of the bag tabs, in the left half of each 32 x 32 cell (the tab's number stands
// right of it): a drawstring pouch, bright for the chosen bag, dimmer for the others.
void DrawBagPictures(ImageSet& images)
{
    Image* found = images.Find(kControlImages + "inven_bag.tga");
    if (!found || found->width < 64 || found->height < 32)
        return;
    Image& bags = *found;
    bags = SolidImage(bags.width, bags.height, 0);
    const int32_t cell = int32_t(bags.width) / 2;
    const uint32_t leathers[2] = {0xFFE0A848u, 0xFF9C7048u};
    for (int32_t half = 0; half < 2; ++half)
    {
        const float cx = float(cell * half) + 8.0f;
        const Inside body = [cx](float x, float y)
        {
            const float dx = (x - cx) / 7.0f, dy = (y - 21.0f) / 8.5f;
            return dx * dx + dy * dy <= 1.0f;
        };
        const Inside neck = [cx](float x, float y)
        { return y >= 9.0f && y <= 14.0f && std::abs(x - cx) <= 3.0f; };
        const Inside mouth = [cx](float x, float y)
        { return y >= 6.0f && y <= 9.5f && std::abs(x - cx) <= 2.0f + (9.5f - y) * 1.1f; };
        const Inside whole = [=](float x, float y) { return body(x, y) || neck(x, y) || mouth(x, y); };
        const Inside rim = [=](float x, float y)
        {
            for (const auto& [ox, oy] : {std::pair{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}})
                if (whole(x + ox, y + oy))
                    return true;
            return false;
        };
        const uint32_t leather = leathers[half];
        Paint(bags, cell * half, 0, cell, int32_t(bags.height), rim,
              [](float, float) { return 0xFF201408u; });
        Paint(bags, cell * half, 0, cell, int32_t(bags.height), whole,
              [=](float x, float y)
              { return Between(Shade(leather, 130), Shade(leather, 70), (x - cx + y - 14.0f) / 18.0f); });
        const Inside cord = [cx](float x, float y)
        { return y >= 11.0f && y <= 12.5f && std::abs(x - cx) <= 4.0f; };
        Paint(bags, cell * half, 0, cell, int32_t(bags.height), cord,
              [](float, float) { return 0xFF3A2410u; });
    }
}

// The drop-down buttons' face (a flat square): a dark arrow pointing down on it, so that it reads
// as a list that opens. The auction's and the title bar's buttons draw the whole face, the graphics
// page only its upper-left three quarters, so the arrow stands in that part, near the middle of both.
void DrawDropDownArrow(ImageSet& images)
{
    Image* found = images.Find(kControlImages + "option_graphic_resol.tga");
    if (!found || found->width < 8 || found->height < 8)
        return;
    Image& face = *found;
    const float unit = float(face.width) / 16.0f, cx = 7.0f * unit, top = 4.0f * unit, bottom = 10.0f * unit;
    const float halfWidth = 4.2f * unit;
    const Inside arrow = [=](float x, float y)
    { return y >= top && y <= bottom && std::abs(x - cx) <= halfWidth * (bottom - y) / (bottom - top); };
    Paint(face, 0, 0, int32_t(face.width), int32_t(face.height), arrow,
          [](float, float) { return 0xFF202428u; });
}

// The name's largest letters (the fit steps down from here a height at a time).
constexpr int32_t kLogoLetters = 96;

// The logo: an emblem (a gold ring round a four-pointed star) over a banner with the game's name.
// `emblem` false for the wide logo, which shows the banner alone.
void DrawLogo(Lettering& letters, Image& logo, bool emblem)
{
    logo = SolidImage(logo.width, logo.height, 0);
    const float w = float(logo.width), h = float(logo.height);
    const float bannerTop = emblem ? h * 0.60f : h * 0.22f, bannerBottom = emblem ? h * 0.84f : h * 0.78f;
    if (emblem)
    {
        const float cx = w / 2, cy = h * 0.34f, outer = h * 0.27f, inner = h * 0.225f;
        const Inside ring = [=](float x, float y)
        {
            const float d = std::hypot(x - cx, y - cy);
            return d <= outer && d >= inner;
        };
        const Inside disc = [=](float x, float y) { return std::hypot(x - cx, y - cy) < inner; };
        const Inside star = [=](float x, float y)
        {
            const float dx = std::abs(x - cx) / (inner * 0.92f), dy = std::abs(y - cy) / (inner * 0.92f);
            return std::sqrt(dx) + std::sqrt(dy) <= 1.0f;
        };
        const int32_t box = int32_t(outer) + 2;
        const int32_t left = int32_t(cx) - box, top = int32_t(cy) - box;
        Paint(logo, left, top, 2 * box, 2 * box, disc,
              [=](float, float y)
              { return Between(0xFF1C2C58u, 0xFF0C1430u, (y - cy + inner) / (2 * inner)); });
        Paint(logo, left, top, 2 * box, 2 * box, star,
              [=](float x, float y)
              { return Between(0xFFFFFFF0u, 0xFF8CB4F0u, std::hypot(x - cx, y - cy) / inner); });
        Paint(logo, left, top, 2 * box, 2 * box, ring,
              [=](float x, float y) {
                  return Between(0xFFFFE8A0u, 0xFFA87420u,
                                 (y - cy + outer) / (2 * outer) + (x - cx) / (4 * outer));
              });
    }
    // The banner: dark, with gold lines above and below, its ends cut in.
    const float notch = (bannerBottom - bannerTop) / 2;
    const Inside banner = [=](float x, float y)
    {
        if (y < bannerTop || y > bannerBottom)
            return false;
        const float fromMiddle = std::abs(y - (bannerTop + bannerBottom) / 2);
        return x >= w * 0.04f + (notch - fromMiddle) * 0.5f && x <= w * 0.96f - (notch - fromMiddle) * 0.5f;
    };
    const Inside lines = [=](float x, float y)
    {
        const bool edge = std::abs(y - bannerTop - 5.0f) < 2.0f || std::abs(y - bannerBottom + 5.0f) < 2.0f;
        return edge && x >= w * 0.1f && x <= w * 0.9f;
    };
    Paint(logo, 0, int32_t(bannerTop) - 1, int32_t(w), int32_t(bannerBottom - bannerTop) + 3, banner,
          [=](float, float y)
          { return Between(0xFF2A1A10u, 0xFF120A06u, (y - bannerTop) / (bannerBottom - bannerTop)); });
    Paint(logo, 0, int32_t(bannerTop), int32_t(w), int32_t(bannerBottom - bannerTop) + 1, lines,
          [](float, float) { return 0xFFE0B858u; });
    const int32_t top = int32_t(bannerTop) + 10, height = int32_t(bannerBottom - bannerTop) - 20;
    if (!letters.Draw(logo, {int32_t(w * 0.12f), top, int32_t(w * 0.76f), height}, kSampleProductName,
                      0xFFFFE090u, 0xFF3A2000u, std::min(height, kLogoLetters)))
        throw std::runtime_error("the logo's name does not fit");
}

void DrawLogos(Lettering& letters, ImageSet& images)
{
    if (Image* square = images.Find(kControlImages + "orvanelogo01_new.TGA"))
        DrawLogo(letters, *square, true);
    if (Image* wide = images.Find(kControlImages + "orvanelogo01.TGA"))
        DrawLogo(letters, *wide, false);
}

} // namespace

void DressControls(Lettering& letters, ImageSet& images)
{
    DressWells(images);
    DressSliderTracks(images);
    DrawBagPictures(images);
    DrawDropDownArrow(images);
    DrawLogos(letters, images);
}

} // namespace mkdata
