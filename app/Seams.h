#pragma once

#include <cstddef>

// The seam table: every route by which a lower folder calls upward, one row each. The lower folder
// declares the interface (or the hook); app/Seams.cpp holds the answers and the row that installs,
// removes and checks it:
//   ITextInputHost    engine       -> screens, net/handlers, render (screen state, code entry, widths)
//   ISoundWorld       engine       -> world (duels, camera, tactics zones, weapon slot)
//   IViewRangeWorld   shell        -> world (dungeon rule of GetViewRange)
//   IRenderWorld      render       -> world, gamedata (the statistics overlay's player position)
//   IGroundHeight     render       -> world (the ground the snapping effects' particles land on)
//   receiver          net          -> net/handlers (every server message, TollanNet_SetReceiver)
//   INetWorkInterface net/handlers -> interface (fatal texts, gem window answers, windows)
//   IMessageLog       shell        -> ui/social (every chat-window line: PrintText, ShowSysMsg)
//   player data hooks gamedata     -> world, interface (held character, camera sounds)
//   ICharacterWorld   actors       -> world (ground, other actors, effects, position reports)
//   IWorldOverlay     world        -> interface (target name, area tip and windows over the world
//                                     frame)
//   IWorldWater       world render -> the world's water (the passes the reflective water re-enters)
//   IWorldInterface   world        -> interface (the inventory closed on entering a portal, the
//                                     party bars' selected slot)
//   ICursorWorld      ui/framework -> world (what lies under the mouse, the hovered monster)
//   window makers     ui/framework -> window families (a row per built window, WindowMakers.h)
//   screen makers     the screen machine -> the screens (the loop's tests make fakes instead)
// GameInit installs every row once the objects that hold them exist, and refuses to start while
// one is missing; GameExit removes them.
void InstallSeams();
void RemoveSeams();
// True when every row is installed.
bool AllSeamsInstalled();
// The name of the first row not installed; null when every one is.
const char* MissingSeam();

// The rows one by one (the start-up message and the tests of the table).
size_t SeamCount();
const char* SeamName(size_t row);
void RemoveSeam(size_t row);
// One row by the first word of its name ("ICursorWorld"), for the tests of a lower folder that
// need the program's answer on one route; false when no row has that name.
bool InstallSeamNamed(const char* firstWord);
bool RemoveSeamNamed(const char* firstWord);
