#pragma once

// The icon atlases of the sample as pictures of their kind (a blade, a flask, a scroll, a shield,
// a ring, a skill's element, a basic action's badge), so that two icons of different kinds never
// look alike; each cell keeps a hue of its own within its kind.

#include <cstdint>
#include <string>

#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/ImageWriter.h"

namespace mkdata
{

enum class IconKind : uint8_t
{
    Blade,
    Axe,
    Spear,
    Mace,
    Staff,
    Bow,
    Fist,
    Helmet,
    Armour,
    Gloves,
    Boots,
    Shield,
    Ring,
    Gem,
    Flask,
    Scroll,
    Arrows,
    Token,
    Stone,
    Fire,
    Water,
    Earth,
    Wind,
    Light,
    Dark,
    Count
};

constexpr uint32_t kIconPictureTexels = 32;

// The kind of the items an item atlas holds (its number 1..41: weapon families, armour parts,
// arrows, stones, gems, draughts).
IconKind KindOfAtlas(int part);

// What a sample item's name says it is (a potion a flask, a waystone a stone); false for a name
// that says nothing of it (a family's plain "Shield 16-1"), whose icon shows its atlas's kind.
bool KindOfSampleItem(const std::string& name, IconKind& kind);

// The hue 0..359 of an atlas cell's picture: neighbouring cells far apart on the wheel.
int IconCellHue(uint32_t cell);

// One icon of the kind, `side` texels square; `hue` 0..359 tints the object within its kind.
Image IconPicture(IconKind kind, uint32_t side, int hue);

// Replaces the icon atlases of data/interface/icon with 32-texel pictures (same cell grids); the
// cell of each sample item's icon shows the kind its name says.
void DrawIconPictures(DataFolder& folder);

} // namespace mkdata
