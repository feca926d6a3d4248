#pragma once

// The map's world objects (portals, areas, quest marks). Empty until zone loading reads them.
class CWorldObjects
{
public:
    void Clear() {}
    void BuildQuestMarks() {}
};
