#pragma once

#include <cstdint>

#include "render/CImageQuad.h"

// One region of the world map as data/WorldMap.cfg gives it, with its two images.
struct WORLDMAP_INFO
{
    // 0 no faction, 1 land of faction 0, 2 land of the other faction.
    int32_t Country = 0;
    // The region's zone; -1 a decoration that is never selected.
    int32_t MapNum = -1;
    // The hit rectangle in pixels of the world picture, edges included.
    int32_t Click_left = 0;
    int32_t Click_top = 0;
    int32_t Click_right = 0;
    int32_t Click_bottom = 0;
    // Where the highlight goes in the world picture.
    int32_t ImgPos_x = 0;
    int32_t ImgPos_y = 0;
    // "wm_e<MapNum>.tga" and "wm_f<MapNum>.tga"; empty for a decoration.
    CImageQuad highlight;
    CImageQuad name;
};
