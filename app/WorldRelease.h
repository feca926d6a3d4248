#pragma once

// Releases everything the world used, once, from the shut-down sequence: the world manager's
// objects, the in-game interface, the music streams, the effect table, the interface sprites and
// the effect-model cache. Subsystems that do not exist yet have nothing to release.
void ReleaseWorldResources();

// Ends the stay in the world on the return to the character selection: the world is emptied of
// every character, and what the stay left about them goes with them (the duels, the questions and
// menus about a character, the own character's attack and approach), so that the next entry starts
// as the first did. The player data's own values went with the server's answer to the leave.
void EndWorldStay();
