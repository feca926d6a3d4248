#pragma once

// The seam table: every route by which a lower folder calls upward, one row each. The lower folder
// declares the interface (or the hook); the answer lives in the layer that knows it (the world's in
// world/, the interface's in ui/answers and the window families); app/Seams.cpp makes the objects
// and holds the row that installs, removes and checks each:
//   ITextInputHost    engine       -> screens, net/handlers, render (screen state, code entry, widths)
//   ISoundWorld       engine       -> world (duels, camera, tactics zones, weapon slot)
//   IViewRangeWorld   shell        -> world (dungeon rule of GetViewRange)
//   IRenderWorld      render       -> world (the statistics overlay's player position, the
//                                     default-pool resources above the renderer, the ground the
//                                     snapping effects' particles land on)
//   receiver          net          -> net/handlers (every server message, TollanNet_SetReceiver)
//   INetWorkInterface net/handlers -> interface (fatal texts, gem window answers, windows, the
//                                     auction house window)
//   IMessageLog       shell        -> ui/social (every chat-window line: PrintText, ShowSysMsg)
//   player data hooks gamedata     -> world, interface (held character, camera sounds, windows;
//                                     checked whole)
//   ICharacterWorld   actors       -> world (ground, other actors, effects, position reports)
//   IWorldInterface   world        -> interface (the inventory closed on entering a portal, the
//                                     party bars' selected slot; target name, area tip and windows
//                                     over the world frame)
//   ICursorWorld      ui/framework -> world (what lies under the mouse, the hovered monster, the
//                                     own character's death, cast, pose and position report, the
//                                     duel's protection, the area banner)
//   window makers     ui/framework -> window families (a row per built window, WindowMakers.h)
//   screen makers     the screen machine -> the screens (the loop's tests make fakes instead)
// GameInit installs every row once the objects that hold them exist and refuses to start while one
// is missing, so a caller need not ask whether a seam is there; GameExit removes them. Tests get
// null objects instead (tests/kit/NullSeams.h).
void InstallSeams();
void RemoveSeams();
// True when every row is installed.
bool AllSeamsInstalled();
// The name of the first row not installed; null when every one is.
const char* MissingSeam();
