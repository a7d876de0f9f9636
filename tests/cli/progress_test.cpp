// The progress of a run as a listener hears it (the page's bar): the share of
// the whole each stage owns, moved on by Advance, told once per change, even
// where no bar is drawn.
#include "command/progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Progress, TellsTheListenerTheFractionOfTheWhole) {
  std::vector<double> heard;
  tl::cli::Progress progress(false, 2, [&](double fraction) { heard.push_back(fraction); });
  progress.Stage("reading", 0, 0.25);
  progress.Stage("straightening", 0.5, 0.75);
  progress.Advance(0.5);
  progress.Advance(0.5);  // no move, nothing told
  progress.Advance(2);    // past the end of the stage: its end
  progress.Stage("writing", 0.75, 1.0);  // starts where the last ended: nothing told
  progress.Advance(1);
  EXPECT_EQ(heard, (std::vector<double>{0, 0.5, 0.625, 0.75, 1.0}));
}

TEST(Progress, RunsWithoutAListener) {
  tl::cli::Progress progress(false, 2);
  progress.Stage("reading", 0, 1);
  progress.Advance(0.5);
  EXPECT_FALSE(progress.active());
}

}  // namespace
