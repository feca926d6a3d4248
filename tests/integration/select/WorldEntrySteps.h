#pragma once

// Script pieces of the game server's side of a start from the character selection, shared by the
// pre-game suites: the client's 0x0104 and the answer with the world-entry set after it.

#include <string>

namespace selecte2e
{

// The answer to a selection of `id` and the world-entry set after it.
inline std::string WorldEntrySet(int id)
{
    return R"(, {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": )" +
           std::to_string(id) +
           R"(}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "x": 100.0, "y": 2.0, "z": 100.0}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": []}},
        {"do": "send", "msg": "Char_Skills", "fields": {"skills": []}},
        {"do": "send", "msg": "Char_ActiveBuffs", "fields": {"buffs": []}},
        {"do": "send", "msg": "Char_QuickSlots", "fields": {"slots": []}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": )" +
           std::to_string(id) + R"(, "map": 1}})";
}

inline std::string ExpectSelect(int id)
{
    return R"(, {"do": "expect", "msg": "Char_Select", "skip": ["Conn_KeepAlive"], "payload_size": 6,
                 "fields": {"char_id": )" +
           std::to_string(id) + "}}";
}

} // namespace selecte2e
