#pragma once

// The interfaces through which a lower folder calls upward, each declared by the lower folder:
//   ITextInputHost   engine       -> shell, net/handlers, render (screen state, code entry, widths)
//   ISoundWorld      engine       -> world (duels, camera, tactics zones, weapon slot)
//   IViewRangeWorld  shell        -> world (dungeon rule of GetViewRange)
//   IRenderWorld     render       -> world, gamedata (the statistics overlay's player position)
//   CNetWorkShell    net/handlers -> interface (fatal texts, chat lines, gem window answers)
//   IWorldOverlay    world        -> interface (target name and windows over the world frame)
//   IWorldInterface  world        -> interface (the inventory closed on entering a portal)
//   MakeOptionsWindow ui/framework -> ui/sheets (the interface manager's options window)
// GameInit installs every one after creating the objects that hold them; GameExit removes them.
void InstallSeams();
void RemoveSeams();
// True when every seam above is installed.
bool AllSeamsInstalled();
