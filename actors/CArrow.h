#pragma once

// A flying projectile. Until the projectiles exist it only reports that it has arrived.
class CArrow
{
public:
    CArrow() = default;
    virtual ~CArrow() = default;
    CArrow(const CArrow&) = delete;
    CArrow& operator=(const CArrow&) = delete;

    // One frame; false once the projectile has arrived and may be deleted.
    virtual bool Update() { return false; }
};
