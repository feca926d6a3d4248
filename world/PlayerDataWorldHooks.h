#pragma once

struct PlayerDataHooks;

// Fills the player data's world hooks: the held character released by an armour hit, the
// interface sounds at the camera, the own character's transformation and stealth ending with
// their effects, and the duel state's protective flag.
void InstallPlayerDataWorldHooks(PlayerDataHooks& hooks);
