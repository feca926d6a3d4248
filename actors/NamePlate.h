#pragma once

// Boxed 2D texts over the world: the speech balloons and the name plates the world render draws
// above characters (the personal-shop title). A box of the text's width plus 20 and height 30,
// its corners half a pixel off the text's point, under the text texture.

#include <cstdint>

#include "platform/gfx/GfxTypes.h"
#include "render/CTextTextureBuilder.h"

// Texts of a plate are cut to this many bytes, terminated (the garbling buffer's size).
constexpr size_t kNamePlateTextSize = 260;

// The box around a text of width w whose point is (x, y): left, top, right, bottom.
struct PlateBox
{
    float left, top, right, bottom;
};
PlateBox PlateBoxAround(float x, float y, float textWidth);

// The box in boxColour, then the text in textColour at (x - w/2, y), at screen depth z. Depth
// test less-or-equal, source-alpha blending; the box takes its colour from the vertices only.
void DrawPlate(float x, float y, float z, GfxColour boxColour, GfxColour textColour, TextTexture& text);

// The texture of a plate text (null for a null text or when it cannot be made; the caller owns
// it). A text of another faction than the own is garbled first, except on map 42.
TextTexture* CreateNamePlate(const char* text, uint8_t faction);

// A plate centred on (x, y, z); nothing with the interface hidden or without a texture.
void DrawNamePlate(float x, float y, float z, GfxColour boxColour, GfxColour textColour,
                   TextTexture* texture);
