#pragma once

struct PlayerDataHooks;

// Fills the player data's world hooks: the held character released by an armour hit and the
// interface sounds at the camera.
void InstallPlayerDataWorldHooks(PlayerDataHooks& hooks);
