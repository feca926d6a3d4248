#pragma once

// Who the own character fights, and the stop of the server's automatic attack.

class CCharacter;
class CWorldMgr;

// An enemy: another faction, the opponent of a running duel, or a marked member of the opposing
// guild in a running guild duel. Every other character is a friend.
bool IsEnemyCharacter(const CCharacter& character);

// Distance in the ground plane (x and z) between two points of three floats.
float HorizontalDistance(const float* a, const float* b);

// When the server attacks on its own (AutoAttackOn), tell it to stop (0x0212) and forget it.
void StopAutoAttack(CWorldMgr& world);
