// Tests of the work spread on threads: every index once, whatever the threads, and failures.
#include "analysis/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

TEST(ForEachIndex, TakesNoMoreThreadsThanAskedFor) {
  forEachIndex(16, [](std::size_t) {}, 16);  // more threads in the pool than the jobs below take
  for (std::size_t threads : {1, 2, 3}) {
    std::mutex mutex;
    std::set<std::thread::id> seen;
    forEachIndex(
        24,
        [&](std::size_t) {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          std::lock_guard<std::mutex> lock(mutex);
          seen.insert(std::this_thread::get_id());
        },
        threads);
    EXPECT_LE(seen.size(), threads);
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
