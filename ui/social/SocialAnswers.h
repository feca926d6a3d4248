#pragma once

class CInterfaceMgr;

// The answers of the server the chat, mail and guild windows take, each only while its window
// exists (and, for the managers, is open).
// A whisper's sender joins the chat window's list of recent partners.
void AddWhisperPartner(CInterfaceMgr& mgr, const char* name);
// A letter was deleted: the mailbox closes its reading window.
void CloseLetterView(CInterfaceMgr& mgr);
// The guild ranking arrived: the guild house manager and the Etin manager show it.
void ShowGuildRanking(CInterfaceMgr& mgr);
// The guild-house NPC levels were reset: both managers recompute their NPC records.
void RefreshGuildNpcRecords(CInterfaceMgr& mgr);
