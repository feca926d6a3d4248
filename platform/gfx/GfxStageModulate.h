#pragma once

#include <cstdint>

class GfxDevice;

// The stage's colour and alpha both the texture's times the vertex colour: an image drawn tinted.
void GfxStageModulate(GfxDevice& device, uint32_t stage);
// Everything an interface image drawn tinted relies on, whatever an earlier draw left behind:
// source-alpha blending, stage 0 modulating the texture by the vertex colour, stage 1 off.
void GfxTintedImageStates(GfxDevice& device);
