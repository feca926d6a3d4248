#pragma once

// The controls a flat sample leaves unreadable: check boxes that draw only their tick (an empty
// well behind each, so an unticked box shows as a box), sliders that draw only their knob (the
// option pages' grooves), the auction's name field, the bag tabs' bag picture and the login
// screen's logo with the game's name. Part of MakeSampleReadable.

#include "tools/mkdata/ImageSet.h"
#include "tools/mkdata/Lettering.h"

namespace mkdata
{

// The name the logo shows: the program's own product name (its window title).
inline constexpr const char* kSampleProductName = "Orvane";

void DressControls(Lettering& letters, ImageSet& images);

} // namespace mkdata
