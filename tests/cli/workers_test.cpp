// Work spread over forked worker processes: every item done once, results of
// any size, and a worker that dies on an item.
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <optional>
#include <string>

#include "command/workers.h"

namespace {

// Runs count items over jobs workers and files each result under its item index. The callback
// fails the test when an index comes twice, so the map's size then shows whether every item came.
// An item that came with no result is kept as an empty entry, not left out.
std::map<std::size_t, std::optional<std::string>> RunAll(std::size_t count, int jobs,
                                                         const std::function<std::string(std::size_t)>& work) {
  std::map<std::size_t, std::optional<std::string>> results;
  tl::cli::RunInWorkers(count, jobs, work, [&](std::size_t i, std::optional<std::string> result) {
    EXPECT_FALSE(results.contains(i)) << "item " << i << " arrived twice";
    results[i] = std::move(result);
  });
  return results;
}

TEST(WorkersTest, EveryItemArrivesOnceWithItsResult) {
  struct Case {
    std::size_t count;
    int jobs;
    std::size_t size;  // bytes of each result; some are larger than a pipe holds
  };
  // The three shapes: many items on few workers; fewer items than workers, each with a result of
  // about 300000 bytes; and one item whose result is only its index prefix.
  for (const Case& c : {Case{50, 3, 10}, Case{3, 8, 300000}, Case{1, 1, 0}}) {
    SCOPED_TRACE(std::to_string(c.count) + " items, " + std::to_string(c.jobs) + " jobs");
    const auto results = RunAll(c.count, c.jobs, [&](std::size_t i) {
      // The index prefix makes each result unique, so a result filed under the wrong index fails
      // the comparison.
      return std::to_string(i) + ":" + std::string(c.size, static_cast<char>('a' + i % 26));
    });
    ASSERT_EQ(results.size(), c.count);
    for (const auto& [i, result] : results) {
      ASSERT_TRUE(result.has_value()) << i;
      EXPECT_EQ(*result, std::to_string(i) + ":" + std::string(c.size, static_cast<char>('a' + i % 26)));
    }
  }
}

TEST(WorkersTest, AnItemWhoseWorkerDiesArrivesEmptyAndTheOthersGoOn) {
  const auto results = RunAll(20, 2, [](std::size_t i) {
    // SIGKILL cannot be caught, so the worker process ends during item 7 without sending anything
    // for it.
    if (i == 7) std::raise(SIGKILL);
    return std::to_string(i);
  });
  ASSERT_EQ(results.size(), 20u);
  for (const auto& [i, result] : results) {
    if (i == 7) EXPECT_FALSE(result.has_value());
    else EXPECT_EQ(result, std::to_string(i)) << i;
  }
}

TEST(WorkersTest, ItemsLeftWhenEveryWorkerDiedArriveEmpty) {
  const auto results = RunAll(10, 1, [](std::size_t i) {
    if (i == 4) std::raise(SIGKILL);
    return std::to_string(i);
  });
  ASSERT_EQ(results.size(), 10u);
  // With one job, the only worker dies on item 4. Items 0 to 3 have results, and items 4 to 9 come
  // empty because no worker is left to take them.
  for (const auto& [i, result] : results) EXPECT_EQ(result.has_value(), i < 4) << i;
}

}  // namespace
