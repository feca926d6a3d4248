#pragma once

// What the zone loader reports while it works: the fraction done, 0..1. The loading screen above
// implements it; a null reporter is never called.
class ILoadProgress
{
public:
    virtual ~ILoadProgress() = default;
    virtual void SetProgress(float fraction) = 0;
};
