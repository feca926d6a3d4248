#pragma once

#include <memory>

class CInterfaceMgr;

// Holds the in-game interface manager across world entries (null while there is none).
class CInterfaceHolder
{
public:
    CInterfaceHolder();
    virtual ~CInterfaceHolder();
    CInterfaceHolder(const CInterfaceHolder&) = delete;
    CInterfaceHolder& operator=(const CInterfaceHolder&) = delete;

    // Deletes the manager and every window it owns.
    void DeleteInterface();

    std::unique_ptr<CInterfaceMgr> InterfaceMgr;
};
