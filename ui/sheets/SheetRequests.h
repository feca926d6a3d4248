#pragma once

#include <span>

#include "ui/framework/WindowMakers.h"

// The character sheets family's request codes: the item-use question, appearance and sex change, the
// inspection of another player and the NPC quest dialog. The program puts these rows into the window-maker
// table at start-up.
std::span<const RequestCodeRow> SheetRequestRows();
