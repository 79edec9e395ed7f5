// Tests of the work spread on threads: every index once, whatever the threads, and failures.
#include "analysis/parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace analysis {
namespace {

TEST(ForEachIndex, EveryIndexOnceInRoundsAfterRounds) {
  for (std::size_t count : {0, 1, 2, 7, 100}) {
    for (int round = 0; round < 20; ++round) {
      std::vector<std::atomic<int>> calls(count);
      forEachIndex(count, [&](std::size_t i) { ++calls[i]; });
      for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(calls[i], 1) << count << " " << i;
    }
  }
}

// The pieces count the threads, not race them: each waits at a barrier until a round of them,
// one on each thread the job may take, has come, so every round takes every one of those
// threads, the caller among them, however the machine's load delays them.
TEST(ForEachIndex, TakesNoMoreThreadsThanAskedFor) {
  forEachIndex(16, [](std::size_t) {}, 16);  // more threads in the pool than the jobs below take
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  for (std::size_t threads : {1, 2, 3}) {
    const std::size_t round = std::min(threads, cores);
    std::barrier rounds(static_cast<std::ptrdiff_t>(round));
    std::mutex mutex;
    std::set<std::thread::id> seen;
    forEachIndex(
        8 * round,
        [&](std::size_t) {
          {
            std::lock_guard<std::mutex> lock(mutex);
            seen.insert(std::this_thread::get_id());
          }
          rounds.arrive_and_wait();
        },
        threads);
    EXPECT_EQ(seen.size(), round);
    EXPECT_TRUE(seen.count(std::this_thread::get_id())) << "the caller takes its share";
  }
}

TEST(ForEachIndex, WorkInsideWorkIsDoneInPlace) {
  std::vector<std::vector<int>> squares(6, std::vector<int>(5));
  forEachIndex(squares.size(), [&](std::size_t i) {
    forEachIndex(squares[i].size(), [&](std::size_t j) { squares[i][j] = int(i * j); });
  });
  for (std::size_t i = 0; i < squares.size(); ++i) {
    for (std::size_t j = 0; j < squares[i].size(); ++j) EXPECT_EQ(squares[i][j], int(i * j));
  }
}

TEST(ForEachIndex, TheLowestFailingIndexIsThrownAfterTheRest) {
  std::atomic<int> done{0};
  try {
    forEachIndex(40, [&](std::size_t i) {
      if (i % 10 == 3) throw std::runtime_error(std::to_string(i));
      ++done;
    });
    FAIL() << "no exception";
  } catch (const std::runtime_error& failure) {
    EXPECT_STREQ(failure.what(), "3");
  }
  EXPECT_EQ(done, 36);
}

}  // namespace
}  // namespace analysis
