// The reading budget the gallery's decoding threads share: what fits beside what is held is granted
// at once, a large request waits until it fits or runs alone, and threads asking for more than the
// budget each hold it one at a time.
#include "common/MemoryBudget.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

namespace {

using pictures::MemoryBudget;

TEST(MemoryBudget, GrantsWhatFitsBesideWhatIsHeldOrAloneWhenNothingIs) {
    MemoryBudget budget(100);
    {
        std::optional<MemoryBudget::Grant> first = budget.tryAcquire(60);
        ASSERT_TRUE(first);
        EXPECT_FALSE(budget.tryAcquire(50)) << "60 + 50 is over 100";
        std::optional<MemoryBudget::Grant> second = budget.tryAcquire(40);
        ASSERT_TRUE(second);
        EXPECT_EQ(budget.held(), 100);
        EXPECT_FALSE(budget.tryAcquire(1));
        EXPECT_FALSE(budget.tryAcquire(500)) << "larger than the budget, while something is held";
        first.reset();
        EXPECT_EQ(budget.held(), 40);
        EXPECT_TRUE(budget.tryAcquire(60));
    }
    EXPECT_EQ(budget.held(), 0);
    // More than the whole budget runs alone, and then nothing else does.
    std::optional<MemoryBudget::Grant> huge = budget.tryAcquire(500);
    ASSERT_TRUE(huge);
    EXPECT_FALSE(budget.tryAcquire(1));
    // A grant moved keeps its bytes held once.
    MemoryBudget::Grant moved = std::move(*huge);
    huge.reset();
    EXPECT_EQ(budget.held(), 500);
    EXPECT_EQ(moved.bytes(), 500);
}

TEST(MemoryBudget, ThreadsAskingForMoreThanTheBudgetHoldItOneAtATime) {
    MemoryBudget budget(100);
    std::atomic<int> holding{0};
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> small{0};
    const auto work = [&](qint64 bytes, int rounds) {
        for (int i = 0; i < rounds; ++i) {
            const MemoryBudget::Grant grant = budget.acquire(bytes);
            if (bytes > 100) {
                const int now = holding.fetch_add(1) + 1;
                int seen = mostAtOnce.load();
                while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
                }
                std::this_thread::yield();
                holding.fetch_sub(1);
            } else {
                small.fetch_add(1);
            }
        }
    };
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < 3; ++t) {
            threads.emplace_back(work, 150 + t, 200);
        }
        threads.emplace_back(work, 10, 200);
    }
    EXPECT_EQ(mostAtOnce.load(), 1);
    EXPECT_EQ(small.load(), 200);
    EXPECT_EQ(budget.held(), 0);
}

} // namespace
