/*
 * Draws a small picture for each icon kind and lays these pictures into the icon atlases of the
 * data folder. Shapes are point-in-shape tests over the unit square, and Canvas::Paint samples and
 * blends them in call order, so later shapes cover earlier ones. DrawObject picks the shapes for a
 * kind, IconPicture adds the ground and rim, and PictureCache keeps each kind and hue drawn once.
 * IconPlaceOf and ClaimedCells map each sample item to an atlas file and cell. DrawIconPictures
 * then builds every atlas, gives claimed cells their item's kind and encodes identical atlases
 * only once.
 */
#include "tools/mkdata/IconPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/InterfaceImages.h"

namespace mkdata
{

namespace
{

using Inside = std::function<bool(float, float)>;

// Packs an opaque ARGB texel and clamps each channel to 0..255, so Rgb(300, -5, 128) gives
// 0xFFFF0080.
uint32_t Rgb(int r, int g, int b)
{
    return 0xFF000000u | uint32_t(std::clamp(r, 0, 255)) << 16 | uint32_t(std::clamp(g, 0, 255)) << 8 |
           uint32_t(std::clamp(b, 0, 255));
}

// A saturated colour of the hue (degrees) at the lightness 0..1.
uint32_t Hue(int hue, float light)
{
    // The hue is wrapped into 0..359 even when it is negative (-30 becomes 330), then split into
    // six 60-degree sectors; x is the rising or falling second channel within a sector.
    const float h = float(((hue % 360) + 360) % 360) / 60.0f;
    const float x = 1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f);
    float r = 0, g = 0, b = 0;
    if (h < 1)
        r = 1, g = x;
    else if (h < 2)
        r = x, g = 1;
    else if (h < 3)
        g = 1, b = x;
    else if (h < 4)
        g = x, b = 1;
    else if (h < 5)
        r = x, b = 1;
    else
        r = 1, b = x;
    // Lightness above 0.5 lifts every channel toward white through base, and lightness below 0.5
    // darkens toward black through scale. At hue 0 and lightness 0.75, base is 0.5 and scale is 1,
    // so red stays 255 while green and blue become 127; at 0.55 they become 25.
    const float base = light > 0.5f ? (light - 0.5f) * 2.0f : 0.0f, scale = std::min(1.0f, light * 2.0f);
    auto c = [&](float v) { return int((base + (1.0f - base) * v) * scale * 255.0f); };
    return Rgb(c(r), c(g), c(b));
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    // t is the point's projection onto the segment, clamped to its ends, so beyond either end the
    // distance is measured to that endpoint.
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// A capsule: every point within r of the segment, with round ends.
Inside Bar(float ax, float ay, float bx, float by, float r)
{
    return [=](float u, float v) { return SegmentDistance(u, v, ax, ay, bx, by) <= r; };
}

Inside Disc(float cx, float cy, float r)
{
    return [=](float u, float v) { return std::hypot(u - cx, v - cy) <= r; };
}

// Points between the radii r0 and r1, with both bounds included.
Inside Ring(float cx, float cy, float r0, float r1)
{
    return [=](float u, float v)
    {
        const float d = std::hypot(u - cx, v - cy);
        return d >= r0 && d <= r1;
    };
}

Inside Box(float x0, float y0, float x1, float y1)
{
    return [=](float u, float v) { return u >= x0 && u <= x1 && v >= y0 && v <= y1; };
}

Inside Triangle(float ax, float ay, float bx, float by, float cx, float cy)
{
    return [=](float u, float v)
    {
        // Each d is the cross-product sign of the point against one edge. The point is inside when
        // no two signs disagree, so points on an edge count and either winding order of the
        // corners works.
        const float d1 = (u - bx) * (ay - by) - (ax - bx) * (v - by);
        const float d2 = (u - cx) * (by - cy) - (bx - cx) * (v - cy);
        const float d3 = (u - ax) * (cy - ay) - (cx - ax) * (v - ay);
        return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
    };
}

// A square image the shapes are painted onto. Sample positions are divided by the width, so the
// unit square spans the whole image.
class Canvas
{
public:
    Canvas(uint32_t side, uint32_t ground) : image(SolidImage(side, side, ground)) {}

    // Paints the shape with four samples a texel, blending by coverage.
    void Paint(const Inside& inside, uint32_t colour)
    {
        const float s = float(image.width);
        for (uint32_t y = 0; y < image.height; ++y)
            for (uint32_t x = 0; x < image.width; ++x)
            {
                int hits = 0;
                // Samples sit at the quarter and three-quarter points of the texel, which gives a
                // coverage of 0 to 4.
                for (float oy : {0.25f, 0.75f})
                    for (float ox : {0.25f, 0.75f})
                        hits += inside((float(x) + ox) / s, (float(y) + oy) / s) ? 1 : 0;
                if (hits == 0)
                    continue;
                uint32_t& t = image.argb[size_t(y) * image.width + x];
                uint32_t out = 0xFF000000u;
                for (int shift : {16, 8, 0})
                {
                    const uint32_t a = (colour >> shift) & 0xFF, b = (t >> shift) & 0xFF;
                    // Each channel is mixed by coverage: with two hits, colour 200 over 100 gives
                    // (400 + 200) / 4 = 150. Alpha is always set opaque, so the colour's own alpha
                    // is ignored.
                    out |= ((a * uint32_t(hits) + b * uint32_t(4 - hits)) / 4) << shift;
                }
                t = out;
            }
    }

    Image image;
};

constexpr uint32_t kSteel = 0xFFD8DCE4, kWood = 0xFF8A5A2C, kGold = 0xFFE8C040, kDark = 0xFF202020;

// The ground of an icon: a dark square with a rim in a colour of the kind's group (weapons red,
// armour blue, jewellery gold, usables green, elements by their own).
uint32_t GroupColour(IconKind k)
{
    // These ranges depend on the enum's order: Blade..Fist, Helmet..Shield, Ring and Gem,
    // Flask..Stone, then the elements and Count.
    if (k <= IconKind::Fist)
        return 0xFFB04030;
    if (k <= IconKind::Shield)
        return 0xFF3060B0;
    if (k <= IconKind::Gem)
        return 0xFFC0A030;
    if (k <= IconKind::Stone)
        return 0xFF40A050;
    return 0xFFA040C0;
}

void DrawObject(Canvas& c, IconKind kind, int hue)
{
    // accent is the cell's hue at mid lightness and light is a paler version of it. Steel, wood
    // and gold stay fixed, so the hue tints only part of each object.
    const uint32_t accent = Hue(hue, 0.55f), light = Hue(hue, 0.75f);
    switch (kind)
    {
    case IconKind::Blade:
        c.Paint(Bar(0.28f, 0.72f, 0.80f, 0.20f, 0.06f), kSteel);
        c.Paint(Bar(0.18f, 0.58f, 0.42f, 0.82f, 0.05f), kGold);
        c.Paint(Bar(0.14f, 0.86f, 0.28f, 0.72f, 0.05f), accent);
        break;
    case IconKind::Axe:
        c.Paint(Bar(0.25f, 0.85f, 0.62f, 0.22f, 0.045f), kWood);
        // The axe head keeps only the part of the disc of radius 0.26 where u + v exceeds 0.95, a
        // half-disc whose straight edge lies on that diagonal.
        c.Paint([](float u, float v) { return std::hypot(u - 0.62f, v - 0.25f) < 0.26f && u + v > 0.95f; },
                kSteel);
        c.Paint(Disc(0.62f, 0.25f, 0.06f), accent);
        break;
    case IconKind::Spear:
        c.Paint(Bar(0.15f, 0.88f, 0.66f, 0.34f, 0.035f), kWood);
        c.Paint(Triangle(0.88f, 0.10f, 0.58f, 0.30f, 0.70f, 0.42f), kSteel);
        c.Paint(Bar(0.55f, 0.40f, 0.66f, 0.50f, 0.04f), accent);
        break;
    case IconKind::Mace:
        c.Paint(Bar(0.22f, 0.85f, 0.55f, 0.45f, 0.045f), kWood);
        // Eight spikes 0.785 radians apart, about a quarter of pi, radiate from the head's centre;
        // the head disc painted afterwards covers their inner ends.
        for (int i = 0; i < 8; ++i)
        {
            const float a = float(i) * 0.785f;
            c.Paint(Bar(0.62f, 0.36f, 0.62f + 0.27f * std::cos(a), 0.36f + 0.27f * std::sin(a), 0.03f),
                    kSteel);
        }
        c.Paint(Disc(0.62f, 0.36f, 0.18f), accent);
        break;
    case IconKind::Staff:
        c.Paint(Bar(0.50f, 0.92f, 0.50f, 0.30f, 0.045f), kWood);
        c.Paint(Ring(0.50f, 0.22f, 0.14f, 0.19f), kGold);
        c.Paint(Disc(0.50f, 0.22f, 0.12f), light);
        break;
    case IconKind::Bow:
        c.Paint(Ring(0.20f, 0.50f, 0.36f, 0.43f), kWood);
        // Paints over everything left of u = 0.22, so only the ring's right arc remains as the
        // bow's limb.
        c.Paint(Box(0.0f, 0.0f, 0.22f, 1.0f), 0xFF181818);
        c.Paint(Bar(0.30f, 0.12f, 0.30f, 0.88f, 0.012f), 0xFFF0F0E0);
        c.Paint(Bar(0.30f, 0.50f, 0.70f, 0.50f, 0.025f), accent);
        break;
    case IconKind::Fist:
        c.Paint(Box(0.25f, 0.35f, 0.75f, 0.78f), accent);
        for (int i = 0; i < 4; ++i)
            c.Paint(Disc(0.31f + 0.127f * float(i), 0.35f, 0.07f), kSteel);
        c.Paint(Bar(0.22f, 0.55f, 0.34f, 0.45f, 0.06f), accent);
        break;
    case IconKind::Helmet:
        // The upper half of a disc centred at v = 0.62, which forms a dome.
        c.Paint([](float u, float v) { return v < 0.62f && std::hypot(u - 0.5f, v - 0.62f) < 0.36f; },
                kSteel);
        c.Paint(Box(0.12f, 0.60f, 0.88f, 0.70f), accent);
        c.Paint(Box(0.46f, 0.30f, 0.54f, 0.60f), 0xFF404850);
        break;
    case IconKind::Armour:
        c.Paint(Triangle(0.20f, 0.22f, 0.80f, 0.22f, 0.50f, 0.88f), accent);
        c.Paint(Box(0.28f, 0.22f, 0.72f, 0.80f), accent);
        c.Paint(Disc(0.22f, 0.28f, 0.10f), kSteel);
        c.Paint(Disc(0.78f, 0.28f, 0.10f), kSteel);
        c.Paint(Triangle(0.40f, 0.22f, 0.60f, 0.22f, 0.50f, 0.36f), kDark);
        break;
    case IconKind::Gloves:
        c.Paint(Box(0.30f, 0.45f, 0.68f, 0.86f), accent);
        for (int i = 0; i < 4; ++i)
            c.Paint(Bar(0.34f + 0.10f * float(i), 0.46f, 0.34f + 0.10f * float(i), 0.16f, 0.04f), accent);
        c.Paint(Bar(0.30f, 0.62f, 0.16f, 0.44f, 0.05f), accent);
        c.Paint(Box(0.28f, 0.78f, 0.70f, 0.88f), kSteel);
        break;
    case IconKind::Boots:
        c.Paint(Box(0.30f, 0.14f, 0.56f, 0.78f), accent);
        c.Paint(Box(0.30f, 0.62f, 0.84f, 0.82f), accent);
        c.Paint(Box(0.28f, 0.80f, 0.86f, 0.88f), kDark);
        c.Paint(Box(0.28f, 0.14f, 0.58f, 0.22f), kSteel);
        break;
    case IconKind::Shield:
        c.Paint(
            [](float u, float v)
            {
                // Above v = 0.55 this is a rectangle. Below it the half-width shrinks linearly,
                // from 0.32 at v = 0.55 to zero at v = 0.92. The inner face repeats this with 0.27
                // and a point at v = 0.86, which leaves a steel border.
                return v < 0.55f ? (u > 0.18f && u < 0.82f && v > 0.12f)
                                 : std::fabs(u - 0.5f) < 0.32f * (0.92f - v) / 0.37f;
            },
            kSteel);
        c.Paint(
            [](float u, float v)
            {
                return v < 0.55f ? (u > 0.23f && u < 0.77f && v > 0.17f)
                                 : std::fabs(u - 0.5f) < 0.27f * (0.86f - v) / 0.31f;
            },
            accent);
        c.Paint(Box(0.46f, 0.20f, 0.54f, 0.78f), kGold);
        c.Paint(Box(0.26f, 0.40f, 0.74f, 0.48f), kGold);
        break;
    case IconKind::Ring:
        c.Paint(Ring(0.50f, 0.58f, 0.20f, 0.29f), kGold);
        c.Paint(Triangle(0.50f, 0.12f, 0.36f, 0.30f, 0.64f, 0.30f), light);
        c.Paint(Triangle(0.50f, 0.44f, 0.36f, 0.30f, 0.64f, 0.30f), accent);
        break;
    case IconKind::Gem:
        c.Paint(Triangle(0.50f, 0.10f, 0.15f, 0.42f, 0.85f, 0.42f), light);
        c.Paint(Triangle(0.50f, 0.90f, 0.15f, 0.42f, 0.85f, 0.42f), accent);
        c.Paint(Triangle(0.50f, 0.20f, 0.38f, 0.40f, 0.62f, 0.40f), 0xFFFFFFFF);
        break;
    case IconKind::Flask:
        c.Paint(Box(0.40f, 0.12f, 0.60f, 0.40f), 0xFFC8D8E0);
        c.Paint(Disc(0.50f, 0.64f, 0.27f), 0xFFC8D8E0);
        // The liquid is the part of a slightly smaller disc below v = 0.56, so a rim of glass
        // colour stays around it.
        c.Paint([](float u, float v) { return v > 0.56f && std::hypot(u - 0.5f, v - 0.64f) < 0.23f; },
                accent);
        c.Paint(Box(0.37f, 0.08f, 0.63f, 0.16f), kWood);
        c.Paint(Disc(0.42f, 0.58f, 0.05f), 0xFFFFFFFF);
        break;
    case IconKind::Scroll:
        c.Paint(Box(0.24f, 0.22f, 0.76f, 0.78f), 0xFFE8D8A8);
        c.Paint(Bar(0.18f, 0.20f, 0.82f, 0.20f, 0.07f), 0xFFC8A870);
        c.Paint(Bar(0.18f, 0.80f, 0.82f, 0.80f, 0.07f), 0xFFC8A870);
        for (int i = 0; i < 4; ++i)
            c.Paint(
                Box(0.32f, 0.34f + 0.1f * float(i), 0.68f - 0.06f * float(i % 2), 0.37f + 0.1f * float(i)),
                0xFF504030);
        c.Paint(Disc(0.64f, 0.70f, 0.06f), accent);
        break;
    case IconKind::Arrows:
        for (int i = 0; i < 3; ++i)
        {
            // o is -0.12, 0 and 0.12, which shifts the three arrows sideways.
            const float o = 0.12f * float(i - 1);
            c.Paint(Bar(0.22f + o, 0.82f, 0.72f + o, 0.26f, 0.025f), kWood);
            c.Paint(Triangle(0.80f + o, 0.16f, 0.66f + o, 0.26f, 0.74f + o, 0.34f), kSteel);
            c.Paint(Bar(0.22f + o, 0.82f, 0.30f + o, 0.72f, 0.05f), accent);
        }
        break;
    case IconKind::Token:
        c.Paint(Disc(0.5f, 0.5f, 0.34f), kGold);
        c.Paint(Ring(0.5f, 0.5f, 0.22f, 0.26f), 0xFF8A6A20);
        c.Paint(Disc(0.5f, 0.5f, 0.12f), accent);
        break;
    case IconKind::Stone:
        // An ellipse with half-axes 0.36 across and 0.30 down.
        c.Paint([](float u, float v) { return std::hypot((u - 0.5f) / 0.36f, (v - 0.56f) / 0.30f) < 1.0f; },
                0xFF8C8C90);
        c.Paint(Bar(0.36f, 0.50f, 0.64f, 0.62f, 0.04f), accent);
        c.Paint(Bar(0.44f, 0.40f, 0.58f, 0.70f, 0.03f), light);
        break;
    case IconKind::Fire:
        c.Paint(
            [](float u, float v)
            {
                // The union of a disc and an upward-pointing triangle forms the flame.
                return (v > 0.25f && std::hypot(u - 0.5f, v - 0.64f) < 0.28f) ||
                       Triangle(0.5f, 0.08f, 0.26f, 0.56f, 0.74f, 0.56f)(u, v);
            },
            0xFFE84020);
        c.Paint(Disc(0.5f, 0.68f, 0.15f), 0xFFFFD040);
        break;
    case IconKind::Water:
        c.Paint(Disc(0.5f, 0.64f, 0.24f), 0xFF3080F0);
        c.Paint(Triangle(0.5f, 0.10f, 0.28f, 0.56f, 0.72f, 0.56f), 0xFF3080F0);
        c.Paint(Disc(0.42f, 0.62f, 0.06f), 0xFFD0F0FF);
        break;
    case IconKind::Earth:
        c.Paint(Triangle(0.10f, 0.84f, 0.42f, 0.24f, 0.74f, 0.84f), 0xFF8A6030);
        c.Paint(Triangle(0.40f, 0.84f, 0.66f, 0.40f, 0.92f, 0.84f), 0xFF5A7A30);
        c.Paint(Triangle(0.42f, 0.24f, 0.34f, 0.40f, 0.50f, 0.40f), 0xFFF0F0F0);
        break;
    case IconKind::Wind:
        for (int i = 0; i < 3; ++i)
        {
            const float y = 0.30f + 0.2f * float(i);
            c.Paint(Bar(0.14f, y, 0.70f - 0.1f * float(i), y, 0.035f), 0xFF90F0E0);
            // Each line ends in a ring curl above its right end, and each lower line is 0.1
            // shorter.
            c.Paint(Ring(0.70f - 0.1f * float(i), y - 0.08f, 0.05f, 0.10f), 0xFF90F0E0);
        }
        break;
    case IconKind::Light:
        for (int i = 0; i < 8; ++i)
        {
            const float a = float(i) * 0.785f;
            c.Paint(Bar(0.5f, 0.5f, 0.5f + 0.40f * std::cos(a), 0.5f + 0.40f * std::sin(a), 0.035f),
                    0xFFFFF0A0);
        }
        c.Paint(Disc(0.5f, 0.5f, 0.18f), 0xFFFFE060);
        break;
    case IconKind::Dark:
    // Count falls through to the Dark picture, so every enum value draws something.
    case IconKind::Count:
        c.Paint(
            [](float u, float v)
            { return std::hypot(u - 0.5f, v - 0.5f) < 0.34f && std::hypot(u - 0.64f, v - 0.40f) > 0.28f; },
            0xFFA060E0);
        c.Paint(Disc(0.30f, 0.26f, 0.04f), 0xFFE0D0FF);
        break;
    }
}

} // namespace

// Atlas numbers outside the named cases fall to the armour table by part modulo 6, so 16 gives
// Shield, 17 Ring and 18 Helmet again.
IconKind KindOfAtlas(int part)
{
    // The weapon families of the atlases 1..15: one- and two-handed swords, axes, twin blades, spears,
    // maces, daggers, javelins, staves, bows, crossbows, knuckles.
    static const IconKind weapons[15] = {IconKind::Blade, IconKind::Blade, IconKind::Axe,   IconKind::Axe,
                                         IconKind::Blade, IconKind::Spear, IconKind::Mace,  IconKind::Mace,
                                         IconKind::Blade, IconKind::Blade, IconKind::Spear, IconKind::Staff,
                                         IconKind::Bow,   IconKind::Bow,   IconKind::Fist};
    // Atlases 1..15 index the weapon table from zero.
    if (part >= 1 && part <= 15)
        return weapons[part - 1];
    if (part == 25)
        return IconKind::Arrows;
    if (part >= 27 && part <= 30)
        return IconKind::Gem;
    if (part == 41)
        return IconKind::Flask;
    static const IconKind armour[6] = {IconKind::Helmet, IconKind::Armour, IconKind::Gloves,
                                       IconKind::Boots,  IconKind::Shield, IconKind::Ring};
    return armour[part % 6];
}

namespace
{

// The atlas of an item type's icons, as the client picks it: weapons of the second range share
// the first range's atlases, armour of the later ranges the first armour atlases, and the arrows,
// draughts, charms and their like atlas 25.
int PartOfType(int type)
{
    if (type == 38 || type == 41 || type == 43 || type == 44 || type == 94)
        return 25;
    // Types 45..65 map through the table, so type 50 reads weapons[5], which is atlas 5.
    if (type >= 45 && type <= 65)
    {
        static const int weapons[21] = {1, 2, 3,  4,  5,  5,  6,  6,  7,  7, 8,
                                        8, 9, 10, 11, 12, 12, 13, 13, 14, 15};
        return weapons[type - 45];
    }
    // Types 66..77 cycle through atlases 16..21 and types 81..92 through 31..36: type 70 gives 20
    // and type 85 gives 35.
    if (type >= 66 && type <= 77)
        return 16 + (type - 66) % 6;
    if (type >= 81 && type <= 92)
        return 31 + (type - 81) % 6;
    if (type == 95)
        return 30;
    if (type == 28 || type == 29)
        return 27;
    if (type == 99)
        return 28;
    // Any other type uses its own number as its atlas.
    return type;
}

} // namespace

// Tests the name against each word in table order with a substring search and reports the first
// word found; kind is left unchanged when no word matches.
bool KindOfSampleItem(const std::string& name, IconKind& kind)
{
    struct Word
    {
        const char* word;
        IconKind kind;
    };
    // First match wins: "Lapis of Blades" is a gem, "Runed Blade" a blade, "Rune Stone" a stone.
    static const Word words[] = {
        {"Potion", IconKind::Flask},   {"Draught", IconKind::Flask},  {"Tonic", IconKind::Flask},
        {"Salts", IconKind::Flask},    {"Scroll", IconKind::Scroll},  {"Letter", IconKind::Scroll},
        {"Ring", IconKind::Ring},      {"Charm", IconKind::Ring},     {"Gem", IconKind::Gem},
        {"Dust", IconKind::Gem},       {"Lapis", IconKind::Gem},      {"Ruby", IconKind::Gem},
        {"Sapphire", IconKind::Gem},   {"Emerald", IconKind::Gem},    {"Arrow", IconKind::Arrows},
        {"Dart", IconKind::Arrows},    {"Feather", IconKind::Arrows}, {"Token", IconKind::Token},
        {"Horn", IconKind::Token},     {"Key", IconKind::Token},      {"Ration", IconKind::Token},
        {"Etin", IconKind::Token},     {"Blade", IconKind::Blade},    {"Sabre", IconKind::Blade},
        {"Sword", IconKind::Blade},    {"Axe", IconKind::Axe},        {"Bow", IconKind::Bow},
        {"Waystone", IconKind::Stone}, {"Stone", IconKind::Stone},    {"Rune", IconKind::Stone},
        {"Helm", IconKind::Helmet},    {"Circlet", IconKind::Helmet},
    };
    // Matching is case-sensitive, so "Waystone" needs its own entry, because "Stone" alone would
    // not find it.
    for (const Word& w : words)
        if (name.find(w.word) != std::string::npos)
        {
            kind = w.kind;
            return true;
        }
    return false;
}

// Hues come in 24 steps of 15 degrees, moving 7 steps (105 degrees) per cell: cells 0..4 get 0,
// 105, 210, 315 and 60. Because 7 and 24 share no factor, any 24 consecutive cells get 24
// different hues.
int IconCellHue(uint32_t cell)
{
    return int(cell * 7 % 24) * 15;
}

Image IconPicture(IconKind kind, uint32_t side, int hue)
{
    // The group colour fills the whole square, and the dark box inset by 0.06 on each side leaves
    // it only as a rim, about two texels wide at 32 texels.
    Canvas c(side, GroupColour(kind));
    c.Paint(Box(0.06f, 0.06f, 0.94f, 0.94f), 0xFF1A1C22);
    DrawObject(c, kind, hue);
    return c.image;
}

namespace
{

// An atlas of columns x 16 cells: cell i shows picture(i).
template <typename Picture> Image Atlas(uint32_t columns, uint32_t rows, Picture picture)
{
    // Each picture must be t texels square, because its rows are copied t texels at a time. Cells
    // fill the atlas row by row, so with 4 columns cell 5 lands at column 1, row 1.
    const uint32_t t = kIconPictureTexels;
    Image atlas = SolidImage(columns * t, rows * t, 0);
    for (uint32_t cell = 0; cell < columns * rows; ++cell)
    {
        const Image icon = picture(cell);
        const uint32_t ox = (cell % columns) * t, oy = (cell / columns) * t;
        for (uint32_t y = 0; y < t; ++y)
            std::copy_n(&icon.argb[size_t(y) * t], t, &atlas.argb[size_t(oy + y) * atlas.width + ox]);
    }
    return atlas;
}

// Pictures of one kind per atlas, a hue per cell; the pictures are drawn once per kind and hue
// step and reused, since every atlas repeats them.
class PictureCache
{
public:
    const Image& Get(IconKind kind, int hue)
    {
        // Hues stay below 1000, so kind and hue pack into one key without collisions: Ring (12) at
        // hue 105 gives 12105.
        const int key = int(kind) * 1000 + hue;
        auto it = m_cache.find(key);
        if (it == m_cache.end())
            it = m_cache.emplace(key, IconPicture(kind, kIconPictureTexels, hue)).first;
        // The returned reference stays valid after later inserts, because std::map never moves its
        // elements.
        return it->second;
    }

private:
    std::map<int, Image> m_cache;
};

constexpr int kItemAtlasCount = 41;
const char* const kSomo[4] = {"icon_somo.dds", "icon_somo1.dds", "icon_somo2.dds", "icon_somo3.dds"};

// Low atlases use a two-digit number and high ones add a leading 1: atlas 7 is 07.dds and 107.dds,
// and atlas 25 is 25.dds and 125.dds.
std::string ItemAtlasName(int n, bool high)
{
    char name[16];
    std::snprintf(name, sizeof(name),
                  high ? (n < 10 ? "10%d.dds" : "1%d.dds") : (n < 10 ? "0%d.dds" : "%d.dds"), n);
    return name;
}

int ItemAtlasColumns(int n)
{
    // Atlas 25 has 16 columns, atlases 27, 28 and 30 have 8, and every other atlas has 4; every
    // atlas has 16 rows.
    return n == 25 ? 16 : (n == 27 || n == 28 || n == 30) ? 8 : 4;
}

// The types whose icons lie 16 to a row and never in a high atlas.
bool SixteenPerRow(int type)
{
    static const int types[] = {25, 38, 41, 42, 43, 44, 78, 79, 80, 94, 100, 101, 102, 103};
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

// Where the client finds the icon of an item of `type` whose record gives icon number `icon`: the
// atlas file in data/interface/icon and the cell. False for a record that draws the bag's picture
// or a cell past its atlas.
bool IconPlaceOf(int type, int icon, std::string& file, uint32_t& cell)
{
    // Icon numbers start at 1, so icon 0 gives -1, which is rejected below.
    int c = icon - 1;
    const bool reduces = !SixteenPerRow(type) && type != 30 && type != 95;
    // Types that use high atlases reach them with icon numbers past 100. For example, type 50 with
    // icon 105 gives c = 104, so the file is 105.dds and the cell is 4, which passes 4 < 64 for
    // its four columns.
    const bool high = reduces && c >= 100;
    if (high)
        c -= 100;
    // The 255 test comes after the high offset is removed, so a reducing type with icon 356 is
    // rejected as well.
    if (c < 0 || c == 255)
        return false;
    int columns = 16;
    if (type == 42)
        file = kSomo[0];
    else if (type >= 78 && type <= 80)
        file = kSomo[1];
    else if (type == 100 || type == 101)
        file = kSomo[2];
    else if (type == 102 || type == 103)
        file = kSomo[3];
    else
    {
        const int part = PartOfType(type);
        // A type whose atlas falls outside 1..41 has no icon place.
        if (part < 1 || part > kItemAtlasCount)
            return false;
        file = ItemAtlasName(part, high);
        columns = ItemAtlasColumns(part);
    }
    cell = uint32_t(c);
    // A cell lies past the atlas when c reaches the column count times 16 rows.
    return c < columns * 16;
}

using CellKinds = std::map<uint32_t, IconKind>;

// The cells the sample items' icons use, each drawn as what its item's name says. Two items of
// different kinds on one cell would show one of them as the other's picture: that is the table's
// fault, and the sample is not made.
std::map<std::string, CellKinds> ClaimedCells()
{
    // claims maps each file to its cells and their kinds; claimants remembers the first item name
    // on each file and cell for the error message.
    std::map<std::string, CellKinds> claims;
    std::map<std::string, std::string> claimants;
    const ItemTable items = SampleItemTable();
    for (size_t t = 0; t < items.size(); ++t)
        for (const ItemRow& row : items[t])
        {
            std::string file;
            uint32_t cell = 0;
            IconKind kind = IconKind::Count;
            // The type number is the table index plus one, and the icon number is the fourth fixed
            // byte. A row is skipped when its name says no kind or its icon has no place.
            if (!KindOfSampleItem(row.name, kind) || !IconPlaceOf(int(t + 1), row.fixed.bytes[3], file, cell))
                continue;
            // The first item on a cell sets its kind. Later items of the same kind pass silently,
            // and any item of another kind throws with both item names.
            const auto [it, added] = claims[file].emplace(cell, kind);
            const std::string where = file + " cell " + std::to_string(cell);
            if (added)
                claimants[where] = row.name;
            else if (it->second != kind)
                throw std::runtime_error("icon " + where + " of " + claimants[where] + " and " + row.name);
        }
    return claims;
}

} // namespace

void DrawIconPictures(DataFolder& folder)
{
    PictureCache pictures;
    const std::string dir = "data/interface/icon/";
    // ClaimedCells throws on a conflicting claim before anything is added to the folder.
    const std::map<std::string, CellKinds> claims = ClaimedCells();
    // Atlases of the same cells are the same picture: encoded once. A cell no sample item uses
    // shows the atlas's own kinds in turn.
    std::map<std::string, std::string> encoded;
    auto add = [&](const std::string& file, uint32_t columns, const std::vector<IconKind>& kinds)
    {
        // A file that no sample item uses gets this empty map, so all its cells take the atlas's
        // kinds.
        static const CellKinds none;
        auto claimed = claims.find(file);
        const CellKinds& cells = claimed != claims.end() ? claimed->second : none;
        // The key holds the column count, the kinds in order and each claimed cell with its kind.
        // Two files with equal keys therefore get equal pixels and share one encoded string.
        std::string key = std::to_string(columns) + ":";
        for (IconKind kind : kinds)
            key += std::to_string(int(kind)) + ",";
        for (const auto& [cell, kind] : cells)
            key += " " + std::to_string(cell) + "=" + std::to_string(int(kind));
        auto it = encoded.find(key);
        if (it == encoded.end())
        {
            auto picture = [&](uint32_t cell)
            {
                auto c = cells.find(cell);
                // Unclaimed cells cycle through kinds by cell number: with Scroll and Flask, even
                // cells show scrolls and odd cells show flasks.
                return pictures.Get(c != cells.end() ? c->second : kinds[cell % kinds.size()],
                                    IconCellHue(cell));
            };
            it = encoded.emplace(key, EncodeDds(Atlas(columns, 16, picture), DdsFormat::A8R8G8B8, false))
                     .first;
        }
        folder.AddMember(dir + file, it->second);
    };
    // Each atlas number is written twice, low and high, which makes 82 files; the pair shares one
    // encoding when neither file has claimed cells.
    for (int n = 1; n <= kItemAtlasCount; ++n)
        for (bool high : {false, true})
            add(ItemAtlasName(n, high), uint32_t(ItemAtlasColumns(n)), {KindOfAtlas(n)});
    add(kSomo[0], 16, {IconKind::Ring});
    add(kSomo[1], 16, {IconKind::Stone});
    for (int i = 2; i < 4; ++i)
        add(kSomo[i], 16, {IconKind::Scroll, IconKind::Flask});
    // These three atlases are 8 by 16, with gems in the first and scrolls in the other two, and
    // each is encoded on its own without the shared map.
    const char* rapis[3] = {"icon_rapis.dds", "icon_quest.dds", "icon_quest2.dds"};
    for (uint32_t i = 0; i < 3; ++i)
    {
        const IconKind kind = i == 0 ? IconKind::Gem : IconKind::Scroll;
        auto picture = [&](uint32_t cell) { return pictures.Get(kind, IconCellHue(cell)); };
        folder.AddMember(dir + rapis[i], EncodeDds(Atlas(8, 16, picture), DdsFormat::A8R8G8B8, false));
    }
    // Skills: the element of the cell.
    const IconKind elements[6] = {IconKind::Fire, IconKind::Water, IconKind::Earth,
                                  IconKind::Wind, IconKind::Light, IconKind::Dark};
    // Skill cells repeat the six elements, all at hue 0, so only six pictures are ever drawn.
    auto skill = [&](uint32_t cell) { return pictures.Get(elements[cell % 6], 0); };
    const Image skills = Atlas(16, 16, skill);
    folder.AddMember(dir + "icon_skill.tga", EncodeTga32(skills));
    // One DDS encoding of the skill atlas is added nine times, as icon_skill2.dds through
    // icon_skill10.dds.
    const std::string skillDds = EncodeDds(skills, DdsFormat::A8R8G8B8, false);
    for (uint32_t n = 2; n <= 10; ++n)
        folder.AddMember(dir + "icon_skill" + std::to_string(n) + ".dds", skillDds);
}

} // namespace mkdata
