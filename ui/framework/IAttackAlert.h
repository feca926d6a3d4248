#pragma once

// The invasion alert as the minimap's button and the alert messages reach it (window id 22).
class IAttackAlert
{
public:
    virtual ~IAttackAlert() = default;
    // Shows or hides the window while an invasion runs; a request to show without one is refused
    // with a system message.
    virtual void SetVisible(bool show) = 0;
};
