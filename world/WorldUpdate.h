#pragma once

// The update half of every in-world frame: reports the own character's position while it moves,
// hands the control step's camera points to the game camera and advances the world
// (CWorldMgr::UpdateWorld). The game loop calls it once per frame while the own character exists.
void UpdateGameWorld();

// The fastest the server is told about a moving character, and the pace of the look and details
// requests (one of each kind per period for the whole world).
constexpr unsigned MovementReportPeriodMs = 500;
constexpr float RequestPeriod = 0.05f;
