#pragma once

// A doubly linked list of object pointers whose nodes are recycled through a node pool of its own.
// The list owns its nodes, never its payloads (except through DeleteAll).
//
// Walking: set the cursor to the first node and visit nodes while the cursor is not the sentinel
// and the node's payload is not null, moving to the node's next after each visit (ForEach does
// this). A null payload ends every walk early; nothing adds null payloads.

#include <cstdint>

template <typename T> class SObjectPool;

template <typename T> class SNodeList
{
public:
    struct Node
    {
        T* payload = nullptr;
        Node* prev = nullptr;
        Node* next = nullptr;
    };

    // sentinel.next is the first node, sentinel.prev the last; an empty list's sentinel points to
    // itself both ways. Its payload is not used.
    Node sentinel;
    Node* cursor;
    int32_t count = 0;

    SNodeList()
    {
        m_poolHead = m_poolTail = new Node;
        sentinel.prev = sentinel.next = &sentinel;
        cursor = &sentinel;
    }
    ~SNodeList()
    {
        RemoveAll();
        FreePool();
    }
    SNodeList(const SNodeList&) = delete;
    SNodeList& operator=(const SNodeList&) = delete;

    Node* First() { return sentinel.next; }
    bool IsEnd(const Node* node) const { return node == &sentinel || !node->payload; }

    // Links payload after the last node, reusing a pooled node when the pool has more than one.
    Node* Add(T* payload)
    {
        Node* node;
        if (m_poolHead && m_poolHead->next)
        {
            node = m_poolHead;
            m_poolHead = node->next;
        }
        else
            node = new Node;
        node->payload = payload;
        node->next = &sentinel;
        node->prev = sentinel.prev;
        sentinel.prev->next = node;
        sentinel.prev = node;
        ++count;
        return node;
    }

    // Returns every linked node, first to last, to the pool; the payloads are untouched.
    void RemoveAll()
    {
        Node* node = sentinel.next;
        while (node != &sentinel)
        {
            Node* next = node->next;
            ToPool(node);
            node = next;
        }
        sentinel.prev = sentinel.next = &sentinel;
        cursor = &sentinel;
        count = 0;
    }

    // As RemoveAll, deleting each non-null payload first.
    void DeleteAll()
    {
        for (Node* node = sentinel.next; node != &sentinel; node = node->next)
        {
            delete node->payload;
            node->payload = nullptr;
        }
        RemoveAll();
    }

    // Deletes every pooled node.
    void FreePool()
    {
        while (m_poolHead)
        {
            Node* next = m_poolHead->next;
            delete m_poolHead;
            m_poolHead = next;
        }
        m_poolTail = nullptr;
    }

    // The resource lists' release: while the first node has a payload, unlinks it, releases the
    // payload's device resources (its Release) and frees the payload into the pool. Stops at the
    // first null payload, leaving the rest linked.
    void ReleaseAll(SObjectPool<T>& pool)
    {
        while (sentinel.next != &sentinel && sentinel.next->payload)
        {
            Node* node = sentinel.next;
            T* payload = node->payload;
            node->next->prev = &sentinel;
            sentinel.next = node->next;
            ToPool(node);
            --count;
            payload->Release();
            pool.Free(payload);
        }
        cursor = &sentinel;
    }

    // Visits the payloads with the cursor as described above.
    template <typename F> void ForEach(F&& visit)
    {
        for (cursor = sentinel.next; !IsEnd(cursor); cursor = cursor->next)
            visit(cursor->payload);
        cursor = &sentinel;
    }

    // Nodes waiting in the pool for reuse.
    int PoolSize() const
    {
        int n = 0;
        for (const Node* p = m_poolHead; p; p = p->next)
            ++n;
        return n;
    }

private:
    void ToPool(Node* node)
    {
        node->payload = nullptr;
        node->prev = nullptr;
        node->next = nullptr;
        if (m_poolTail)
            m_poolTail->next = node;
        else
            m_poolHead = node;
        m_poolTail = node;
    }

    Node* m_poolHead;
    Node* m_poolTail;
};
