// The Path suite: reads and writes inside the path only, with a code for
// anything else, and the limit of its 16-bit count.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <vector>

#include "host/core/codes.h"
#include "host/core/trace.h"
#include "host/document/document.h"
#include "host/suites/tables.h"

namespace {

// The document is reset before and after each test, so that paths made in one test never show up
// in another. The instruments are reset on teardown because some tests switch them on or schedule
// failures.
class PathSuiteTest : public ::testing::Test {
 protected:
  void SetUp() override { host::ResetDocument(); }
  void TearDown() override {
    host::ResetDocument();
    host::ResetInstruments();
  }
  const tl::PathSuite& paths_ = host::kPathTable;
};

// All three points share x and lie at y 0, 1 and 2, so every point of a record, and the record
// itself through its flags, can be told apart.
tl::SegmentRecord Record(float x, std::uint32_t flags = 0) { return {{x, 0}, {x, 1}, {x, 2}, flags}; }

// Record i has x = i and flags 0xA0000000 + i, so a record at the wrong index or left over from an
// earlier write fails the byte comparison.
std::vector<tl::SegmentRecord> Records(int n) {
  std::vector<tl::SegmentRecord> records;
  for (int i = 0; i < n; ++i) records.push_back(Record(static_cast<float>(i), 0xA0000000u + i));
  return records;
}

// The records are compared byte for byte, so 0.0f and -0.0f count as different and a NaN counts as
// equal to the same bits.
bool SameRecords(std::span<const tl::SegmentRecord> a, std::span<const tl::SegmentRecord> b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size_bytes()) == 0;
}

TEST_F(PathSuiteTest, ReadsAndWritesRunsOfRecordsInPlace) {
  // The third argument makes the path closed, which GetClosed then reports as nonzero.
  tl::ArtHandle path = host::AddPath(host::DocumentRoot(), Records(5), true);
  std::int16_t count = 0;
  std::int32_t closed = 0;
  ASSERT_EQ(paths_.GetSegmentCount(path, &count), tl::kNoError);
  EXPECT_EQ(count, 5);
  ASSERT_EQ(paths_.GetClosed(path, &closed), tl::kNoError);
  EXPECT_NE(closed, 0);

  tl::SegmentRecord three[3];
  // GetSegments copies count records starting at index first, here indices 1 to 3.
  ASSERT_EQ(paths_.GetSegments(path, 1, 3, three), tl::kNoError);
  const std::vector<tl::SegmentRecord> all = Records(5);
  EXPECT_TRUE(SameRecords(three, std::span(all).subspan(1, 3)));

  const tl::SegmentRecord written[2] = {Record(70, 7), Record(80, 8)};
  // Only indices 3 and 4 are overwritten, and indices 0 to 2 must stay as they were made.
  ASSERT_EQ(paths_.SetSegments(path, 3, 2, written), tl::kNoError);
  std::vector<tl::SegmentRecord> expected = Records(5);
  expected[3] = written[0];
  expected[4] = written[1];
  EXPECT_TRUE(SameRecords(host::PathSegments(path), expected));
}

// One record of the path asked about last takes a quick way; once the
// instruments come on, every call is logged and may be failed all the same.
TEST_F(PathSuiteTest, OneRecordCallsOfTheLastPathAreTracedOnceTheInstrumentsComeOn) {
  tl::ArtHandle path = host::AddPath(host::DocumentRoot(), Records(3));
  tl::SegmentRecord record{};
  ASSERT_EQ(paths_.GetSegments(path, 1, 1, &record), tl::kNoError);
  ASSERT_EQ(paths_.SetSegments(path, 1, 1, &record), tl::kNoError);

  // Slot 2 is the read and slot 3 is the write, as the call counts below confirm. The failure is
  // scheduled for the second logged write only, so the read and the first write still succeed.
  host::SwitchInstrumentsOn();
  const tl::ResultCode code = tl::FourChar("Nope");
  host::FailCall(host::Suite::kPath, 3, 2, code);  // the second write
  EXPECT_EQ(paths_.GetSegments(path, 2, 1, &record), tl::kNoError);
  EXPECT_EQ(paths_.SetSegments(path, 2, 1, &record), tl::kNoError);
  EXPECT_EQ(paths_.SetSegments(path, 0, 1, &record), code);
  EXPECT_EQ(host::CallCount(host::Suite::kPath, 2), 1);
  EXPECT_EQ(host::CallCount(host::Suite::kPath, 3), 2);
  // Record 0 still carries its original flags, which shows that a call answering a code writes
  // nothing.
  EXPECT_EQ(host::PathSegments(path)[0].flags, Record(0, 0xA0000000u).flags) << "the failed write went through";

  // Off again, the calls go through untraced.
  host::ResetInstruments();
  // With the instruments reset, no failure remains scheduled and nothing is counted.
  EXPECT_EQ(paths_.SetSegments(path, 0, 1, &record), tl::kNoError);
  EXPECT_EQ(host::PathSegments(path)[0].flags, record.flags);
  EXPECT_EQ(host::CallCount(host::Suite::kPath, 3), 0);
}

// An empty run starting at the very end is allowed, even with a null buffer. The 32767 cases put
// first + count past the 16-bit range, so the bound check must reject them without the sum
// wrapping.
TEST_F(PathSuiteTest, AnythingOutsideThePathAnswersACodeAndChangesNothing) {
  tl::ArtHandle path = host::AddPath(host::DocumentRoot(), Records(4));
  tl::SegmentRecord buffer[8];
  const struct {
    const char* name;
    std::int16_t first;
    std::int16_t count;
    bool nullRecords;
    tl::ResultCode expected;
  } cases[] = {
      {"last record", 3, 1, false, tl::kNoError},
      {"no records at the end", 4, 0, false, tl::kNoError},
      {"no records and no buffer", 2, 0, true, tl::kNoError},
      {"negative first", -1, 1, false, host::kBadParameter},
      {"negative count", 0, -1, false, host::kBadParameter},
      {"first past the end", 4, 1, false, host::kBadParameter},
      {"run past the end", 2, 3, false, host::kBadParameter},
      {"largest first", 32767, 1, false, host::kBadParameter},
      {"largest count", 0, 32767, false, host::kBadParameter},
      {"null records", 0, 1, true, host::kBadParameter},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tl::SegmentRecord* records = c.nullRecords ? nullptr : buffer;
    // The buffer is refilled with flags 99 for every case, so any write left by a rejected read
    // shows up in buffer[0].
    for (tl::SegmentRecord& r : buffer) r = Record(99, 99);
    EXPECT_EQ(paths_.GetSegments(path, c.first, c.count, records), c.expected);
    if (c.expected != tl::kNoError) {
      EXPECT_EQ(buffer[0].flags, 99u) << "the buffer was written";
    }
    EXPECT_EQ(paths_.SetSegments(path, c.first, c.count, records), c.expected);
    if (c.expected != tl::kNoError) {
      // A rejected write must leave all four records exactly as they were made.
      EXPECT_TRUE(SameRecords(host::PathSegments(path), Records(4)));
    }
  }
}

// A group and art of kind 4 answer kNotAPath for every call. A handle to a local int, or a null
// handle, answers kUnknownObject and leaves count at -1. Path-like art works as a path, but a null
// result pointer answers kBadParameter.
TEST_F(PathSuiteTest, ArtThatHoldsNoSegmentsOrIsUnknownAnswersACode) {
  tl::ArtHandle group = host::AddGroup(host::DocumentRoot());
  tl::ArtHandle text = host::AddArt(host::DocumentRoot(), 4);
  tl::ArtHandle pathLike = host::AddArt(host::DocumentRoot(), tl::kPathLikeArt);
  host::SetPathSegments(pathLike, Records(2));
  int stranger = 0;
  tl::ArtHandle unknown = reinterpret_cast<tl::ArtHandle>(&stranger);
  std::int16_t count = -1;
  std::int32_t closed = 0;
  tl::SegmentRecord record{};
  for (tl::ArtHandle art : {group, text}) {
    EXPECT_EQ(paths_.GetSegmentCount(art, &count), host::kNotAPath);
    EXPECT_EQ(paths_.GetSegments(art, 0, 1, &record), host::kNotAPath);
    EXPECT_EQ(paths_.SetSegments(art, 0, 1, &record), host::kNotAPath);
    EXPECT_EQ(paths_.GetClosed(art, &closed), host::kNotAPath);
  }
  EXPECT_EQ(paths_.GetSegmentCount(unknown, &count), host::kUnknownObject);
  EXPECT_EQ(paths_.GetSegments(nullptr, 0, 1, &record), host::kUnknownObject);
  EXPECT_EQ(count, -1);
  // Path-like art holds segments as a path does.
  ASSERT_EQ(paths_.GetSegmentCount(pathLike, &count), tl::kNoError);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(paths_.GetSegmentCount(pathLike, nullptr), host::kBadParameter);
  EXPECT_EQ(paths_.GetClosed(pathLike, nullptr), host::kBadParameter);
}

// The count is 16-bit, so 32767 records is the longest path it can report. One more record answers
// kTooManySegments and leaves count at 0.
TEST_F(PathSuiteTest, APathLongerThanTheCountCanSayAnswersTooManySegments) {
  tl::ArtHandle longest = host::AddPath(host::DocumentRoot(), Records(32767));
  tl::ArtHandle tooLong = host::AddPath(host::DocumentRoot(), Records(32768));
  std::int16_t count = 0;
  ASSERT_EQ(paths_.GetSegmentCount(longest, &count), tl::kNoError);
  EXPECT_EQ(count, 32767);
  count = 0;
  EXPECT_EQ(paths_.GetSegmentCount(tooLong, &count), tl::kTooManySegments);
  EXPECT_EQ(count, 0);
}

}  // namespace
