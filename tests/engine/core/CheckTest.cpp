// A scene's references to a component are checked once, when it wakes: the first one missing
// (null, an empty callback, an empty list or one holding a null) stops the program naming the
// component and the reference; a complete set passes.
#include "engine/core/Check.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

TEST(WiringDeathTest, TheFirstMissingReferenceStopsTheProgramNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int target = 0;
    int* set = &target;
    int* unset = nullptr;
    std::function<void()> callback = [] {};
    std::function<void()> noCallback;
    const std::vector<int*> list{set, set}, emptyList, listWithGap{set, unset};
    const std::array<int*, 2> pair{set, set}, pairWithGap{set, unset};
    engine::Wiring("Complete").Needs(set, "a").Needs(callback, "b").Needs(list, "c").Needs(pair, "d");

    EXPECT_DEATH(engine::Wiring("Panel").Needs(set, "its title (m_title)").Needs(unset, "its window (m_window)"),
                 "Panel woke without its window \\(m_window\\)");
    EXPECT_DEATH(engine::Wiring("Panel").Needs(noCallback, "the scene's START"), "Panel woke without the scene's START");
    EXPECT_DEATH(engine::Wiring("Panel").Needs(emptyList, "its rows"), "Panel woke without its rows");
    EXPECT_DEATH(engine::Wiring("Panel").Needs(listWithGap, "its rows"), "Panel woke without its rows");
    EXPECT_DEATH(engine::Wiring("Panel").Needs(pairWithGap, "its titles"), "Panel woke without its titles");
    EXPECT_DEATH(engine::Wiring("Panel").Needs(std::shared_ptr<int>(), "its sprite"), "Panel woke without its sprite");
}
