#pragma once

// The line-of-sight test between two reference-height positions without telling anyone, for views
// that ask every frame; CWorldMgr::CheckLineOfSight is the same test announced to the player.

#include <cstdint>

#include "engine/SGeometry.h"

class CWorldMgr;

// What blocks the line: 0 nothing, else the message that names it (457 terrain, 458 an object).
int32_t SightBlocker(CWorldMgr& world, const Vec3& from, const Vec3& to);
// True when nothing blocks the line.
bool LineOfSightClear(CWorldMgr& world, const Vec3& from, const Vec3& to);
