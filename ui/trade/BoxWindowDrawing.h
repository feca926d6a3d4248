#pragma once

// The drawing the gift box and the item box open with, before each walks its own cells.

#include <cstdint>
#include <functional>

class CImageQuad;
class CInfoBox;
class CNpcWindow;

// Draws the box's background and close button and closes its information box (a hovered cell
// opens it again). Returns the entry under the pointer by `entryAt`, or -1 while an entry is
// being dragged (the information box then stays closed).
int32_t DrawBoxWindowFrame(CNpcWindow& window, CImageQuad& background, CInfoBox& infoBox,
                           const std::function<int32_t(int32_t, int32_t)>& entryAt);
