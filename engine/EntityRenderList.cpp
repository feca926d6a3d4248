/*
 * Collects entries with an insertion number and sorts them once per cull.
 */
#include "engine/EntityRenderList.h"

#include <algorithm>

void EntityRenderList::Insert(float key, SEntity* entity)
{
    m_entries.push_back(Entry{key, entity, m_next++});
}

void EntityRenderList::Sort()
{
    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry& a, const Entry& b)
              {
                  if (a.key != b.key)
                      return a.key < b.key;
                  // Equal keys go to the larger insertion number; being unique, it fixes the order
                  // although std::sort is not stable.
                  return a.order > b.order;
              });
}

void EntityRenderList::Clear()
{
    m_entries.clear();
    m_next = 0;
}
