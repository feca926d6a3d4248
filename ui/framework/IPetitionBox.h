#pragma once

#include <cstdint>
#include <memory>

struct USER_QUQUE;

// The GM petition box as the interface manager drives it: it is no window of the manager's, and
// its class lives with the chat windows above the framework (the program fills the maker's row of
// the window-maker table).
class IPetitionBox
{
public:
    virtual ~IPetitionBox() = default;
    // 1 keeps the box; 0 when a decision was sent and the box is to close.
    virtual int32_t Process() = 0;
    virtual void Render() = 0;
    // Whether the box shows this petition (the box keeps its own copy: the record may go at any time).
    virtual bool Shows(const USER_QUQUE& petition) const = 0;
};

// Makes the box for a petition.
using PetitionBoxMaker = std::unique_ptr<IPetitionBox> (*)(const USER_QUQUE& petition);
