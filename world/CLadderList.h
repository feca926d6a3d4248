#pragma once

// The ladder entities of the map. Empty until zone loading places ladders.
class CLadderList
{
public:
    void Clear() {}
};
