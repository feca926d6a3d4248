#pragma once

#include <cstdint>

// The options window's key capture, read by the world control, the chat and the interface manager:
// - KeyCaptureActive: a key box waits for a key; the movement keys, the chat and the interface
//   leave the keyboard alone, and of the hot keys only the options window's own still acts;
// - KeyCaptureEnded: set on the frame a capture ends; on that frame too only the options hot key
//   acts;
// - KeyCaptureEnter: set on the frame Return was captured; the chat line does not open on it.
// The options window clears the two latter flags at the start of each frame of a key page.
extern uint8_t KeyCaptureActive;
extern uint8_t KeyCaptureEnded;
extern uint8_t KeyCaptureEnter;
