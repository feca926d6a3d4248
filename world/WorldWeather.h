#pragma once

class CWorldMgr;

// The weather of the world pass: the weather sound's volume, then the overlay a little ahead of
// the own character and the six weather effects further ahead, each drawn where the camera looks.
// Only with the weather feature on and an own character.
void RenderWeather(CWorldMgr& w);
