#pragma once

#include <span>

#include "ui/framework/WindowMakers.h"

// The chat, mail, guild and community family's request codes: the other players' questions (guild,
// party, raid, duel, friend, passenger, member) and the mail-account question, the mailbox and the
// mail account, the guild NPC, guild house manager, guild warehouse, emblem shop and etin manager.
// The program puts these rows into the window-maker table at start-up.
std::span<const RequestCodeRow> SocialRequestRows();
