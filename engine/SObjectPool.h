#pragma once

// A pool of reusable objects of one type (engine textures, animated models): loaders take an
// object and unloading frees it back, so a zone change reuses objects instead of allocating.
//
// Two singly linked chains of nodes {object, next}: the free chain holds the free objects (the
// pool owns them), the spare chain keeps nodes for later frees. Each chain always holds at least
// one node. Objects leave in the order they were freed, except that the most recently freed one
// stays until another is freed after it: a chain with a single node gives nothing out, so a new
// pool constructs a new object on its first Take.

#include <cstddef>
#include <new>

template <typename T> class SObjectPool
{
public:
    struct Node
    {
        T* object = nullptr;
        Node* next = nullptr;
    };

    SObjectPool()
    {
        m_spareHead = m_spareTail = new Node;
        m_freeHead = m_freeTail = new Node;
        m_freeHead->object = new T;
        m_constructed = 1;
    }
    ~SObjectPool()
    {
        while (m_freeHead)
        {
            Node* next = m_freeHead->next;
            delete m_freeHead->object;
            delete m_freeHead;
            m_freeHead = next;
        }
        m_freeTail = nullptr;
        FreeNodes();
    }
    SObjectPool(const SObjectPool&) = delete;
    SObjectPool& operator=(const SObjectPool&) = delete;

    // A free object, or a new one when the free chain has a single node. The taker owns it until
    // it is freed back. Null only when construction fails.
    T* Take()
    {
        if (!m_freeHead->next)
        {
            T* fresh = new (std::nothrow) T;
            m_constructed += fresh != nullptr;
            return fresh;
        }
        Node* node = m_freeHead;
        m_freeHead = node->next;
        node->next = nullptr;
        m_spareTail->next = node;
        m_spareTail = node;
        return node->object;
    }

    // Gives an object to the pool (which then owns it).
    void Free(T* object)
    {
        Node* node;
        if (m_spareHead->next)
        {
            node = m_spareHead;
            m_spareHead = node->next;
            node->next = nullptr;
        }
        else
            node = new Node;
        node->object = object;
        m_freeTail->next = node;
        m_freeTail = node;
    }

    // Deletes every spare node (the objects they last carried belong to their takers).
    void FreeNodes()
    {
        while (m_spareHead)
        {
            Node* next = m_spareHead->next;
            delete m_spareHead;
            m_spareHead = next;
        }
        m_spareTail = nullptr;
    }

    // True when Take gives out a pooled object rather than a new one.
    bool HasFree() const { return m_freeHead->next != nullptr; }

    // Objects in the free chain, waiting to be given out again.
    int FreeCount() const
    {
        int n = 0;
        for (const Node* p = m_freeHead; p; p = p->next)
            ++n;
        return n;
    }

    // Objects this pool has constructed so far (a reused object is not counted again).
    size_t Constructed() const { return m_constructed; }

private:
    size_t m_constructed = 0;
    Node* m_spareHead;
    Node* m_spareTail;
    Node* m_freeHead;
    Node* m_freeTail;
};
