#pragma once

#include <cstdint>

class GfxDevice;

// The stage's colour and alpha both the texture's times the vertex colour: an image drawn tinted.
void GfxStageModulate(GfxDevice& device, uint32_t stage);
