/*
 * Advances a card's half turn each frame. A pending request aims pi past the current angle; once
 * that is reached, the side toggles and the angle snaps to 0 when face up or pi when face down.
 */
#include "ui/services/CGameCard.h"

void CGameCard::Reset()
{
    angle = kPi;
    targetAngle = 0.0f;
    faceUp = 0;
    flipRequested = 0;
    flipping = 0;
}

bool CGameCard::Update(float elapsed)
{
    bool started = false;
    if (flipRequested)
    {
        flipRequested = 0;
        flipping = 1;
        targetAngle = angle + kPi;
        started = true;
    }
    if (!flipping)
        return started;
    angle += elapsed * kFlipSpeed;
    if (angle >= targetAngle)
    {
        faceUp = faceUp ? 0 : 1;
        flipping = 0;
        angle = faceUp ? 0.0f : kPi;
    }
    return started;
}
