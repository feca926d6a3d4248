#pragma once

#include <cstdint>

#include "tools/mkdata/DataFolder.h"

// The login scene's sample data: the three login maps (flat ground of one colour each at known
// heights; "login.wld" is also the creation screen's "Login.wld"), the scene's textures and its
// three models, each a flat colour of its own so that a test can tell from one pixel what was
// drawn where.
namespace mkdata
{

// Ground heights of the maps. The first map is flat at kLoginGroundHeight where world z is at most
// 80 (the creation preview stands at (68, 2.131, 66)) and drops to kLoginPitHeight from z 84 on,
// so that the scene's camera, which sits low there, looks at the rising ground. The third map is
// flat at kLogin3GroundHeight up to z 500 and drops to the lowest height from z 510 on.
constexpr float kLoginGroundHeight = 2.131f;
constexpr float kLoginPitHeight = -40.0f;
constexpr float kLogin2GroundHeight = 10.0f;
constexpr float kLogin3GroundHeight = 250.0f;
constexpr float kLogin3FarHeight = -200.0f;

// The ground (detail texture) colours of the three maps.
constexpr uint32_t kLoginGroundColour = 0xFF3C8C3C;
constexpr uint32_t kLogin2GroundColour = 0xFF8C5A28;
constexpr uint32_t kLogin3GroundColour = 0xFF28508C;

// Textures of the scene.
constexpr uint32_t kLoginSkyColour = 0xFF2080E0;       // "Data/sky/login_sky.dds"
constexpr uint32_t kLoginGlowColour = 0xFF00FF00;      // "Data/effect/dds/magic_n02.dds"
constexpr uint32_t kLoginMountainColour = 0xFF0000FF;  // "Data/sky/mt.dds"
constexpr uint32_t kLoginRedSkyColour = 0xFFFF0000;    // "Data/sky/redsky.dds"
constexpr uint32_t kLoginSandSmokeColour = 0xFFFFFF00; // "Data/effect/dds/sandsmokeb00.dds"
constexpr uint32_t kLoginLightningColour = 0xFFFFFFFF; // "Data/effect/dds/login_lightning1..4.dds"

// Models in data/Entity/Building: boxes around their origin, one texture colour each.
constexpr uint32_t kLoginSmokeModelColour = 0xFFE0E020; // "Logineffect_smoke01a.SMOD"
constexpr uint32_t kLoginRockModelColour = 0xFFE02020;  // "Login_floatrock.SMOD"
constexpr uint32_t kLoginBackModelColour = 0xFFE020E0;  // "login_effect_back01a.SMOD"
constexpr float kLoginSmokeModelHalf = 8.0f;
constexpr float kLoginRockModelHalf = 3.0f;
constexpr float kLoginBackModelHalf = 20.0f;

void WriteLoginScene(DataFolder& folder);

} // namespace mkdata
