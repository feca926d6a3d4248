#pragma once

// Holds one heap object with a heap-allocated reference count that starts at 1. Copies share the
// object and the count; the last one released (or destroyed) deletes the object.
template <class T> class tqSharedPointer
{
public:
    tqSharedPointer() = default;
    explicit tqSharedPointer(T* object) : m_object(object), m_count(new long(1)) {}
    tqSharedPointer(const tqSharedPointer& other) : m_object(other.m_object), m_count(other.m_count)
    {
        if (m_count)
            ++*m_count;
    }
    tqSharedPointer& operator=(const tqSharedPointer& other)
    {
        if (this != &other)
        {
            Release();
            m_object = other.m_object;
            m_count = other.m_count;
            if (m_count)
                ++*m_count;
        }
        return *this;
    }
    virtual ~tqSharedPointer() { Release(); }

    // Drops this holder's share; deletes the object and the count with the last share.
    virtual void Release()
    {
        if (m_count && --*m_count == 0)
        {
            delete m_object;
            delete m_count;
        }
        m_object = nullptr;
        m_count = nullptr;
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
    long* m_count = nullptr;
};
