#pragma once

// Installs the world as what the characters' per-frame update asks (ICharacterWorld).
void InstallCharacterWorld();
void RemoveCharacterWorld();
