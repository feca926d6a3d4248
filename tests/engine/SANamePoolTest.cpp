#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SANamePool.h"

namespace
{

// Names handed out earlier stay valid and zero-terminated while later ones fill new chunks.
TEST(SANamePool, ViewsSurviveLaterChunks)
{
    SANamePool pool;
    pool.Reserve(16);
    std::vector<std::string> names;
    std::vector<std::string_view> views;
    for (int i = 0; i < 5000; ++i)
    {
        names.push_back("data/f" + std::to_string(i) + std::string(size_t(i % 700), 'x'));
        views.push_back(pool.Add(names.back().data(), names.back().size()));
    }
    names.push_back(std::string(5000, 'y')); // longer than a chunk
    views.push_back(pool.Add(names.back().data(), names.back().size()));
    for (size_t i = 0; i < names.size(); ++i)
    {
        ASSERT_EQ(views[i], names[i]);
        ASSERT_EQ(views[i].data()[views[i].size()], '\0');
    }
}

} // namespace
