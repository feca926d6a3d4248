#pragma once

#include <cstdint>

// Whole-degree headings of a facing vector as the server reads them: +z is 0, -x a quarter turn,
// -z a half turn and +x three quarters. Only the horizontal part counts; a facing without one (or
// not finite) gives 0. The two forms differ in the last degree at exact quarter turns, and the
// server has always been sent each one from its own caller, so both are kept.

// The arc cosine in single precision, scaled and cut in single precision: -x gives 90.
uint16_t PositionHeading(const float facing[3]);
// The arc cosine in single precision, scaled in double precision and cut: the scale factor lies
// just under 180/pi, so -x gives 89 and -z 179.
uint16_t MovementHeading(const float facing[3]);
