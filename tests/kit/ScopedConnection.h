#pragma once

#include "net/CConnection.h"

namespace testkit
{

// A connection for as long as it lives, as the program has one while its network object exists.
// When one exists already (an enclosing fixture's) it is used and left in place.
class ScopedConnection
{
public:
    ScopedConnection() : m_owned(TheConnection == nullptr) { CreateConnection(); }
    ~ScopedConnection()
    {
        if (m_owned)
            DestroyConnection();
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

private:
    bool m_owned;
};

} // namespace testkit
