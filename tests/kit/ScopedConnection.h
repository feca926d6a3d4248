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

// The connection back to its start-up state through the program's own lifetime functions: the
// connection object is replaced by a fresh one (socket closed, receive buffer, backlog and cipher
// empty, reply gate free), with the receiver kept. Nothing happens without a connection. Never call
// it from inside a receive (a handler): the connection being read would be deleted.
inline void ResetConnection()
{
    if (!TheConnection)
        return;
    ITollanNet* receiver = TheConnection->Receiver();
    DestroyConnection();
    CreateConnection();
    TheConnection->SetReceiver(receiver);
}

} // namespace testkit
