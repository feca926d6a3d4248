#pragma once

// The world manager's life, for code that starts and ends the process without using the world.
class CWorldMgr;

extern CWorldMgr* TheWorldMgr;
CWorldMgr* CreateWorldMgr();
void DestroyWorldMgr();
