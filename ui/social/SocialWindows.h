#pragma once

#include <span>

#include "ui/framework/WindowMakers.h"

// The chat, mail, guild and community windows the interface manager holds: the community sheet,
// the chat window and the guild point alarm. The program puts these rows into the window-maker
// table at start-up.
std::span<const WindowCodeRow> SocialWindowRows();
