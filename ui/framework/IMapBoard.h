#pragma once

#include <cstdint>

#include "ui/framework/IFrameWindow.h"

class CWindow;

// The map board as the interface manager holds it and the world entry drives it: the map image of
// the zone entered.
class IMapBoard : public IFrameWindow
{
public:
    virtual CWindow* Window() = 0;
    virtual void LoadMapImage(uint16_t map) = 0;
};
