// The sample as a player sees it: the flat-coloured interface images the writers make (each part a
// colour of its own, which the tests' pixel checks read) get their words, digits, card faces and
// icon pictures. mkdata runs this after every writer; fixtures built by the writers alone stay flat.
#include "tools/mkdata/Captions.h"
#include "tools/mkdata/IconPictures.h"
#include "tools/mkdata/ImageSet.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/Lettering.h"
#include "tools/mkdata/ReadableControls.h"
#include "tools/mkdata/ReadableGround.h"
#include "tools/mkdata/Writers.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mkdata
{

namespace
{

const std::string kInterface = "data/interface/";

uint32_t Average(const Image& image, const TextRoom& r)
{
    uint64_t sum[4] = {}, n = 0;
    for (int32_t y = std::max(0, r.y); y < std::min(int32_t(image.height), r.y + r.h); ++y)
        for (int32_t x = std::max(0, r.x); x < std::min(int32_t(image.width), r.x + r.w); ++x, ++n)
            for (int c = 0; c < 4; ++c)
                sum[c] += (image.At(uint32_t(x), uint32_t(y)) >> (8 * c)) & 0xFF;
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c)
        out |= uint32_t(n ? sum[c] / n : 0) << (8 * c);
    return out;
}

// A bevelled face of the colour over the room, the words on it.
void DrawFace(Lettering& letters, Image& image, const TextRoom& room, uint32_t face, const char* text)
{
    FillRect(image, room.x, room.y, room.w, room.h, Shade(face, 45));
    FillRect(image, room.x + 1, room.y + 1, room.w - 2, room.h - 2, Shade(face, 150));
    FillRect(image, room.x + 2, room.y + 2, room.w - 3, room.h - 3, Shade(face, 70));
    FillRect(image, room.x + 2, room.y + 2, room.w - 4, room.h - 4, face);
    const uint32_t ink = InkFor(face);
    const uint32_t rim = ink == 0xFFFFFFFFu ? Shade(face, 40) : Shade(face, 130);
    if (!letters.Draw(image, {room.x + 2, room.y + 1, room.w - 4, room.h - 2}, text, ink, rim, 18))
        throw std::runtime_error(std::string("caption does not fit: ") + text);
}

// A button's face over its hit area, the rest of the frame clear, the words on the face.
void DrawButton(Lettering& letters, Image& sprite, const TextRoom& room, const char* text)
{
    const uint32_t ground =
        sprite.At(uint32_t(room.x + room.w / 2), uint32_t(room.y + room.h / 2)) | 0xFF000000u;
    Image out = SolidImage(sprite.width, sprite.height, 0);
    DrawFace(letters, out, room, GroundFor(ground, 4.5), text);
    sprite = std::move(out);
}

// The colour of the faces drawn on windows' grounds: a steel blue that stands apart from every
// window's ground.
constexpr uint32_t kBackgroundFaceColour = 0xFF3E6A8Eu;

// "stats_on_button.tga" and "stats_on_select_button.tga" are read in three layouts: the count
// dialog draws each file's left and right halves whole as its OK and cancel (up and down) buttons,
// the stat panel its OK and Cancel (plus and minus) state frames from quarter-width columns of the
// upper and lower halves, and the personal shop the whole of "stats_on_button.tga" as one button.
// Every texel lies in a different button of another layout, so a face drawn in these files reads
// whole in one window at most: both files are clear, which every layout reads as the same frame in
// every state, and each window's faces are on its own ground where it draws the buttons (the Face
// captions). The price is that these buttons show no hover or pressed look.
void ClearSharedButtonImages(ImageSet& images)
{
    for (const char* name : {"stats_on_button.tga", "stats_on_select_button.tga"})
        if (Image* image = images.Find(kInterface + name))
            *image = SolidImage(image->width, image->height, 0);
}

void DrawWords(Lettering& letters, Image& image, const TextRoom& room, const char* text, bool title)
{
    uint32_t ground = Average(image, room) | 0xFF000000u;
    const bool clear = (Average(image, room) >> 24) < 0x80;
    if (title || clear || ContrastRatio(ground, InkFor(ground)) < 4.5)
    {
        ground = title ? GroundFor(Shade(ground, 60), 7.0) : GroundFor(ground, 4.5);
        FillRect(image, room.x, room.y, room.w, room.h, ground);
    }
    const uint32_t ink = title && InkFor(ground) == 0xFFFFFFFFu ? 0xFFF8E8B0u : InkFor(ground);
    const uint32_t rim = InkFor(ground) == 0xFFFFFFFFu ? Shade(ground, 40) : Shade(ground, 130);
    if (!letters.Draw(image, room, text, ink, rim, title ? 18 : 14))
        throw std::runtime_error(std::string("caption does not fit: ") + text);
}

// Nearest-texel copy of a cell at the sprite's size, and the box-filtered way back.
Image ToSprite(const Image& image, int32_t cx, int32_t cy, int32_t cw, int32_t ch, int32_t sw, int32_t sh)
{
    Image out = SolidImage(uint32_t(sw), uint32_t(sh), 0);
    for (int32_t y = 0; y < sh; ++y)
        for (int32_t x = 0; x < sw; ++x)
            out.argb[size_t(y) * size_t(sw) + size_t(x)] =
                image.At(uint32_t(cx + x * cw / sw), uint32_t(cy + y * ch / sh));
    return out;
}

void FromSprite(Image& image, const Image& sprite, int32_t cx, int32_t cy, int32_t cw, int32_t ch)
{
    const int32_t sw = int32_t(sprite.width), sh = int32_t(sprite.height);
    for (int32_t y = 0; y < ch; ++y)
        for (int32_t x = 0; x < cw; ++x)
        {
            const TextRoom box{x * sw / cw, y * sh / ch, std::max(1, (x + 1) * sw / cw - x * sw / cw),
                               std::max(1, (y + 1) * sh / ch - y * sh / ch)};
            image.argb[size_t(cy + y) * image.width + size_t(cx + x)] = Average(sprite, box);
        }
}

// A quarter turn of the image, counter-clockwise or clockwise.
Image Turned(const Image& image, bool clockwise)
{
    Image out = SolidImage(image.height, image.width, 0);
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x)
        {
            const uint32_t ox = clockwise ? image.height - 1 - y : y;
            const uint32_t oy = clockwise ? x : image.width - 1 - x;
            out.argb[size_t(oy) * out.width + ox] = image.At(x, y);
        }
    return out;
}

// A tab on its side: the face and the words drawn lying down, then stood up to read downwards.
void DrawSideTab(Lettering& letters, Image& sprite, const TextRoom& room, const char* text)
{
    Image lying = Turned(sprite, false);
    const TextRoom lyingRoom{room.y, int32_t(sprite.width) - (room.x + room.w), room.h, room.w};
    DrawButton(letters, lying, lyingRoom, text);
    sprite = Turned(lying, true);
}

// An image enlarged by whole factors, each texel repeated.
void Enlarge(Image& image, int32_t fx, int32_t fy)
{
    Image out = SolidImage(image.width * uint32_t(fx), image.height * uint32_t(fy), 0);
    for (uint32_t y = 0; y < out.height; ++y)
        for (uint32_t x = 0; x < out.width; ++x)
            out.argb[size_t(y) * out.width + x] = image.At(x / uint32_t(fx), y / uint32_t(fy));
    image = std::move(out);
}

void ApplyCaption(Lettering& letters, ImageSet& images, const Caption& c)
{
    Image* found = images.Find(kInterface + c.image);
    if (!found)
        return;
    Image& image = *found;
    for (int32_t f = 0; f < c.frames; ++f)
    {
        const int32_t cx = c.cellX + f * c.stepX, cy = c.cellY + f * c.stepY;
        // A fixture's image smaller than the table's frames is left as it is.
        if (cx < 0 || cy < 0 || cx + c.cellW > int32_t(image.width) || cy + c.cellH > int32_t(image.height))
            return;
        const TextRoom room{c.roomX, c.roomY, c.roomW, c.roomH};
        const bool sameSize = c.cellW == c.spriteW && c.cellH == c.spriteH;
        Image sprite = sameSize ? Image{} : ToSprite(image, cx, cy, c.cellW, c.cellH, c.spriteW, c.spriteH);
        if (c.look == CaptionLook::Button || c.look == CaptionLook::SideTab)
        {
            if (sameSize)
                sprite = ToSprite(image, cx, cy, c.cellW, c.cellH, c.spriteW, c.spriteH);
            if (c.look == CaptionLook::Button)
                DrawButton(letters, sprite, room, c.text);
            else
                DrawSideTab(letters, sprite, room, c.text);
            FromSprite(image, sprite, cx, cy, c.cellW, c.cellH);
        }
        else if (c.look == CaptionLook::Face)
            DrawFace(letters, image, {cx + room.x, cy + room.y, room.w, room.h},
                     GroundFor(kBackgroundFaceColour, 4.5), c.text);
        else if (sameSize)
            DrawWords(letters, image, {cx + room.x, cy + room.y, room.w, room.h}, c.text,
                      c.look == CaptionLook::Title);
        else
        {
            DrawWords(letters, sprite, room, c.text, c.look == CaptionLook::Title);
            FromSprite(image, sprite, cx, cy, c.cellW, c.cellH);
        }
    }
}

// Buttons that share one strip over words of their window's background (the Escape menu's eight
// entries, the help page's six categories): the normal frame clear, hover and pressed a
// see-through light and shade over the hit area, the chosen one a frame around it.
void DressSeeThroughStrip(ImageSet& images, const char* name, uint32_t hitW, uint32_t hitH)
{
    Image* found = images.Find(kInterface + name);
    if (!found)
        return;
    Image& strip = *found;
    const uint32_t w = strip.width, rowH = strip.height / 4;
    const uint32_t looks[4] = {0x00000000u, 0x50FFFFFFu, 0x60000000u, 0x00000000u};
    for (uint32_t y = 0; y < strip.height; ++y)
        for (uint32_t x = 0; x < w; ++x)
        {
            const uint32_t r = y / rowH, ry = y % rowH;
            const bool inside = ry < hitH && x < hitW;
            const bool edge = inside && (x < 1 || x >= hitW - 1 || ry < 1 || ry == hitH - 1);
            strip.argb[size_t(y) * w + x] = edge && r != 0 ? 0xC0F0E0A0u : (inside ? looks[r] : 0u);
        }
}

// A strip of buttons whose rows the window draws wider than their hit areas (the selection's slot
// rows: 256 wide from 43 pixels into a 256-wide panel): each row's face kept over its hit area
// only, the rest clear, so that no row stands out past its window.
void ClearPastHitArea(ImageSet& images, const char* name, uint32_t rows, uint32_t hitW, uint32_t hitH)
{
    Image* found = images.Find(kInterface + name);
    if (!found)
        return;
    Image& strip = *found;
    const uint32_t rowH = strip.height / rows;
    for (uint32_t y = 0; y < strip.height; ++y)
        for (uint32_t x = 0; x < strip.width; ++x)
            if (x >= hitW || y % rowH >= hitH)
                strip.argb[size_t(y) * strip.width + x] = 0;
}

// The texels of a 32-bit TGA read in place: the search for windows' grounds looks at a few texels
// of every interface image, and decoding them all doubled the pass's time.
class TgaTexels
{
public:
    explicit TgaTexels(const std::string& bytes)
    {
        if (bytes.size() < 18 || bytes[1] != 0 || bytes[2] != 2 || uint8_t(bytes[16]) != 32)
            return;
        const uint32_t w = uint8_t(bytes[12]) | uint32_t(uint8_t(bytes[13])) << 8;
        const uint32_t h = uint8_t(bytes[14]) | uint32_t(uint8_t(bytes[15])) << 8;
        const size_t start = 18 + uint8_t(bytes[0]);
        if (bytes.size() < start + size_t(w) * h * 4)
            return;
        m_texels = reinterpret_cast<const uint8_t*>(bytes.data()) + start;
        m_topFirst = (uint8_t(bytes[17]) & 0x20) != 0;
        width = w;
        height = h;
    }
    uint32_t At(uint32_t x, uint32_t y) const
    {
        const uint8_t* p = m_texels + (size_t(m_topFirst ? y : height - 1 - y) * width + x) * 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }

    uint32_t width = 0, height = 0; // zero for anything but a 32-bit TGA

private:
    const uint8_t* m_texels = nullptr;
    bool m_topFirst = false;
};

// A window's ground: the flat rectangle from the image's top-left corner (the window's own size
// of a larger texture, or the whole texture), large enough to be a window. Zero size for anything
// else (strips of buttons, pictures, clear images).
TextRoom PanelOf(const TgaTexels& image)
{
    constexpr uint32_t kMinWidth = 96, kMinHeight = 64, kStep = 7;
    if (image.width < kMinWidth || image.height < kMinHeight)
        return {};
    const uint32_t ground = image.At(0, 0);
    if ((ground >> 24) < 0xC0)
        return {};
    uint32_t w = 0, h = 0;
    while (w < image.width && image.At(w, 0) == ground)
        ++w;
    while (h < image.height && image.At(0, h) == ground)
        ++h;
    if (w < kMinWidth || h < kMinHeight)
        return {};
    for (uint32_t y = 0; y < h; y += kStep)
        for (uint32_t x = 0; x < w; x += kStep)
            if (image.At(x, y) != ground)
                return {};
    return {0, 0, int32_t(w), int32_t(h)};
}

// The ground darkened until text of the colour reaches 4.5:1 on it.
uint32_t GroundForText(uint32_t ground, uint32_t text)
{
    uint32_t g = ground | 0xFF000000u;
    for (int step = 0; step < 40 && ContrastRatio(g, text) < 4.5; ++step)
        g = Shade(g, 88);
    return g;
}

// The colour a window writes its rows in: white, but grey (130, 128, 120) in the community
// sheet's lists.
uint32_t TextColourOf(const std::string& path)
{
    for (const char* grey : {"guild.tga", "guild_wait.tga", "friend.tga", "friend_cut.tga", "party_find.tga"})
        if (path == kInterface + grey)
            return 0xFF828078u;
    return 0xFFFFFFFFu;
}

// Every window's flat ground made solid (a nearly opaque one let the world show through its
// lists), dark enough for the window's text, with a frame: a light outer line and a dark inner one.
void DressPanels(DataFolder& folder, ImageSet& images)
{
    // Looked at in place first: only the panels are decoded and written back.
    std::vector<std::pair<std::string, TextRoom>> panels;
    for (const ArchiveMember& m : folder.Members())
        if (m.path.compare(0, kInterface.size(), kInterface) == 0 &&
            m.path.find('/', kInterface.size()) == std::string::npos && m.path.size() > 4 &&
            (m.path.compare(m.path.size() - 4, 4, ".tga") == 0 ||
             m.path.compare(m.path.size() - 4, 4, ".TGA") == 0))
            if (const TextRoom panel = PanelOf(TgaTexels(m.bytes)); panel.w != 0)
                panels.emplace_back(m.path, panel);
    for (const auto& [path, panel] : panels)
    {
        Image& image = *images.Find(path);
        const uint32_t ground = GroundForText(image.At(0, 0), TextColourOf(path));
        FillRect(image, 0, 0, panel.w, panel.h, Shade(ground, 170) | 0x00202020u);
        FillRect(image, 1, 1, panel.w - 2, panel.h - 2, Shade(ground, 55));
        FillRect(image, 2, 2, panel.w - 4, panel.h - 4, ground);
    }
}

// The floating hit numbers' sheet and the bars' digits: each digit in the cell its drawing reads,
// light with a dark rim (the numbers are tinted by their kind), the rest clear. Each sheet is
// dressed where the folder holds it (a fixture of the interface images has the hit sheet alone).
void DressDigits(Lettering& letters, ImageSet& images)
{
    const uint32_t ink = 0xFFFFFFFFu, rim = 0xFF202020u;
    if (Image* hitSheet = images.Find(kInterface + "count.TGA"))
    {
        Image& hits = *hitSheet;
        hits = SolidImage(hits.width, hits.height, 0);
        const int32_t cell = int32_t(hits.width) * 13 / 256, h = int32_t(hits.height);
        for (int d = 0; d < 10; ++d)
            letters.Draw(hits, {d * cell, 0, cell, h}, std::string(1, char('0' + d)), ink, rim, h);
        const int32_t critical = int32_t(hits.width) * 130 / 256, miss = int32_t(hits.width) * 208 / 256;
        letters.Draw(hits, {critical, 0, miss - critical, h}, "Critical", ink, rim, h);
        letters.Draw(hits, {miss, 0, int32_t(hits.width) - miss, h}, "Miss", ink, rim, h);
    }
    if (Image* barSheet = images.Find(kInterface + "count.tga"))
    {
        Image& bars = *barSheet;
        bars = SolidImage(bars.width, bars.height, 0);
        // Cells of 0.05 of the width, read from 0.003 to 0.049 of it.
        for (int d = 0; d < 10; ++d)
        {
            const int32_t x0 = int32_t(bars.width * (d * 50 + 4) / 1000),
                          x1 = int32_t(bars.width * (d * 50 + 48) / 1000);
            letters.Draw(bars, {x0, 0, x1 - x0, int32_t(bars.height)}, std::string(1, char('0' + d)), ink,
                         rim, int32_t(bars.height));
        }
    }
}

// A card face: the value large, on a ground dark enough for 7:1, framed by `line` lines of
// `frame`, in the part of the image the card quad shows (`shownW` x `shownH` of a
// `sideW` x `sideH` image), the value in the middle `share` of its height.
void DressCardFace(Lettering& letters, Image& card, int32_t shownW, int32_t shownH, int32_t sideW,
                   int32_t sideH, int32_t line, uint32_t frame, int32_t share, int32_t maxHeight,
                   const std::string& value)
{
    const uint32_t ground = GroundFor(card.At(0, 0) | 0xFF000000u, 7.0);
    card = SolidImage(card.width, card.height, ground);
    const int32_t w = int32_t(card.width) * shownW / sideW, h = int32_t(card.height) * shownH / sideH;
    FillRect(card, 0, 0, w, line, frame);
    FillRect(card, 0, h - line, w, line, frame);
    FillRect(card, 0, 0, line, h, frame);
    FillRect(card, w - line, 0, line, h, frame);
    letters.Draw(card, {line, h / share, w - 2 * line, h * (share - 2) / share}, value, InkFor(ground),
                 Shade(ground, 40), maxHeight);
}

// Card faces: the card's value large in the part of the image the card quad shows (the upper left
// 37 x 120 of the 64 x 128 faces), tarot faces the same over their whole visible part.
void DressCards(Lettering& letters, ImageSet& images)
{
    for (int v = 0; v < 22; ++v)
    {
        const std::string value = std::to_string(v);
        Image* card = images.Find(kInterface + "gamecard/game_card" + value + ".tga");
        Image* tarot = images.Find(kInterface + "tarocard/tarocard" + value + ".tga");
        if (!card || !tarot)
            return;
        DressCardFace(letters, *card, 37, 120, 64, 128, 2, 0xFFF0F0F0u, 4, 40, value);
        DressCardFace(letters, *tarot, 75, 250, 128, 256, 3, 0xFFF0E0A0u, 3, 60, value);
    }
}

// The sixteen basic actions of "icon_sub.tga" (cell i is action i + 1): a badge with its word.
void DressActionIcons(Lettering& letters, ImageSet& images)
{
    // Words short enough for a 32-texel badge.
    const char* words[16] = {"Sit", "Run",  "Auto", "Pick", "Hit",   "Bow",   "Wave", "Ha!",
                             "Cry", "Clap", "Jig",  "Rest", "Cheer", "Sorry", "No",   "Shop"};
    const std::string path = kInterface + "icon/icon_sub.tga";
    Image* found = images.Find(path);
    if (!found)
        return;
    Image& sheet = *found;
    const int32_t cell = int32_t(kIconPictureTexels);
    sheet = SolidImage(uint32_t(4 * cell), uint32_t(4 * cell), 0);
    for (int32_t i = 0; i < 16; ++i)
    {
        const int32_t x = (i % 4) * cell, y = (i / 4) * cell;
        const uint32_t ground = i < 5 ? 0xFF2A5A8Au : i < 15 ? 0xFF6A3A7Au : 0xFF7A5A1Au;
        FillRect(sheet, x, y, cell, cell, 0xFFD0C8A0u);
        FillRect(sheet, x + 1, y + 1, cell - 2, cell - 2, ground);
        if (!letters.Draw(sheet, {x + 1, y + 4, cell - 2, cell - 8}, words[i], 0xFFFFFFFFu, Shade(ground, 40),
                          14))
            throw std::runtime_error(std::string("action word does not fit: ") + words[i]);
    }
}

} // namespace

void MakeSampleReadable(DataFolder& folder)
{
    Lettering letters;
    ImageSet images(folder);
    DressPanels(folder, images);
    DressSeeThroughStrip(images, "option_main_button.tga", 128, 22);
    DressSeeThroughStrip(images, "option_main_button2.tga", 128, 22);
    DressSeeThroughStrip(images, "option_help_button.tga", 87, 22);
    ClearPastHitArea(images, "character_select_button2.tga", 4, 162, 25);
    for (const Enlargement& e : EnlargementTable())
        if (Image* image = images.Find(kInterface + e.image))
            Enlarge(*image, e.factorX, e.factorY);
    // The wells before the captions: the auction row's names lie beside its boxes and field.
    DressControls(letters, images);
    ClearSharedButtonImages(images);
    for (const Caption& c : CaptionTable())
        ApplyCaption(letters, images, c);
    DressDigits(letters, images);
    DressCards(letters, images);
    DressActionIcons(letters, images);
    images.WriteBack();
    DrawIconPictures(folder);
    DressSampleGround(folder);
}

} // namespace mkdata
