#pragma once

// The words the sample's interface images carry in their pictures: one row per image region (a
// button's frame in each of its state frames, a tab, a label or title on a window's background),
// in the game's words, drawn by MakeSampleReadable.

#include <cstdint>
#include <vector>

namespace mkdata
{

enum class CaptionLook : uint8_t
{
    Button,  // a bevelled face of the frame's own colour over the hit area, the words on it
    Label,   // the words alone on the image's ground (a plate behind them where the ground is too light)
    Title,   // a window's title: a darker band across the room, larger words
    SideTab, // a tab standing on its side: a button face with the words reading downwards
    Face,    // a button face on a window's background, under a button whose own picture is clear
};

struct Caption
{
    const char* image; // file under data/interface/
    // The first state frame in texture pixels, and the size the window draws it at (the sprite).
    int16_t cellX, cellY, cellW, cellH;
    int16_t spriteW, spriteH;
    // The words' room inside the sprite: the hit area from the sprite's corner (Button), or any
    // rectangle of it (Label, Title); sprite pixels.
    int16_t roomX, roomY, roomW, roomH;
    // The further state frames: `frames` frames, each stepX, stepY texture pixels from the last.
    int16_t stepX, stepY, frames;
    CaptionLook look;
    const char* text;
};

const std::vector<Caption>& CaptionTable();

// Images too small for words (a button strip whose state rows are eight texels high) are first
// enlarged by whole factors; the windows draw them by texture fractions, so only the detail grows.
// The table's rows give the enlarged sizes.
struct Enlargement
{
    const char* image;
    int16_t factorX, factorY;
};
const std::vector<Enlargement>& EnlargementTable();

} // namespace mkdata
