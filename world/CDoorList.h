#pragma once

// The door entities of the map. Empty until zone loading places doors.
class CDoorList
{
public:
    void Clear() {}
};
