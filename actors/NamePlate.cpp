/*
 * Makes and draws text plates over the world. CreateNamePlate turns a server text into a text
 * texture, garbling another faction's text except on one map. DrawNamePlate checks the interface
 * toggle and the texture, then DrawPlate draws a vertex-coloured box and the text on top of it,
 * both at the given screen depth. PlateBoxAround sizes the box from the text's width.
 */
#include "actors/NamePlate.h"

#include <string_view>

#include "gamedata/CPlayerData.h"
#include "gamedata/GarbleSpeech.h"
#include "platform/text/TextCodec.h"
#include "render/CImageQuad.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"

namespace
{

// Plate texts of the other faction read plainly on this map.
constexpr uint16_t kPlainSpeechMap = 42;

void DrawPlateBox(GfxDevice& d, const PlateBox& box, float z, GfxColour colour)
{
    // Four screen-space corners, with rhw 1, drawn as a two-triangle fan.
    SCREEN_VERTEX v[4] = {
        {box.left, box.top, z, 1.0f, colour, 0.0f, 0.0f},
        {box.right, box.top, z, 1.0f, colour, 1.0f, 0.0f},
        {box.right, box.bottom, z, 1.0f, colour, 1.0f, 1.0f},
        {box.left, box.bottom, z, 1.0f, colour, 0.0f, 1.0f},
    };
    d.SetFVF(SCREEN_VERTEX_FVF);
    d.DrawPrimitiveUP(GFX_PT_TRIANGLEFAN, 2, v, sizeof(SCREEN_VERTEX));
}

} // namespace

PlateBox PlateBoxAround(float x, float y, float textWidth)
{
    const float half = textWidth * 0.5f;
    // For x = 100, y = 50 and width 60 the box is 59.5, 39.5, 139.5, 69.5: the width plus 20 wide
    // and 30 high.
    return {x - half - 10.5f, y - 10.5f, x + half + 9.5f, y + 19.5f};
}

void DrawPlate(float x, float y, float z, GfxColour boxColour, GfxColour textColour, TextTexture& text)
{
    GfxDevice* d = TheRenderer.Device();
    if (!d)
        return;
    // Without a texture the width is 0, so the box is only 20 wide.
    const float w = text.texture ? float(text.width) : 0.0f;
    TheRenderer.Begin2D();
    d->SetRenderState(GFX_RS_ZENABLE, 1);
    d->SetRenderState(GFX_RS_ZFUNC, GFX_CMP_LESSEQUAL);
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    // Colour and alpha both come from the vertices alone, with no texture bound.
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_DIFFUSE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_DIFFUSE);
    d->SetTexture(0, nullptr);
    DrawPlateBox(*d, PlateBoxAround(x, y, w), z, boxColour);
    // The stage is switched to texture times diffuse before the text, so the text colour tints the
    // glyphs.
    UseTextureTimesDiffuse(*d);
    if (CTextTextureBuilder* builder = TheRenderer.textTextureBuilder.get())
        builder->Draw(&text, x - w * 0.5f, y, z, textColour);
}

TextTexture* CreateNamePlate(const char* text, uint8_t faction)
{
    if (!text)
        return nullptr;
    CTextTextureBuilder* builder = TheRenderer.textTextureBuilder.get();
    if (!builder)
        return nullptr;
    // Texts come from the server: cut to the plate's size, never inside a double-byte character.
    char plain[kNamePlateTextSize];
    platform::text::CopyToField(plain, std::string_view(text));
    // A text counts as the own faction's only when its faction equals the player's.
    const bool otherFaction = faction != ThePlayerData->Faction;
    if (!otherFaction || ThePlayerData->MapId == kPlainSpeechMap)
        return builder->Create(plain);
    char garbled[kGarbleBufferSize];
    GarbleSpeech(plain, garbled);
    return builder->Create(garbled);
}

void DrawNamePlate(float x, float y, float z, GfxColour boxColour, GfxColour textColour, TextTexture* texture)
{
    if (!ShowInterface || !texture)
        return;
    DrawPlate(x, y, z, boxColour, textColour, *texture);
}
