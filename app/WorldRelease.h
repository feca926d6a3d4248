#pragma once

// Releases everything the world used, once, from the shut-down sequence: the world manager's
// objects, the in-game interface, the music streams, the effect table, the interface sprites and
// the effect-model cache. Subsystems that do not exist yet have nothing to release.
void ReleaseWorldResources();
