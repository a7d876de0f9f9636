// The basic suite: acquires suites by name and version, releases them and
// compares strings. The host counts every acquisition against its release so
// that a suite left held shows.
#include "host/suites/basic.h"

#include <array>
#include <cstring>
#include <set>

#include "host/core/codes.h"
#include "host/core/trace.h"
#include "host/suites/tables.h"
#include "tidyline/suites/names.h"

namespace host {

namespace {

// Pairs a suite id's name and version with the host table that answers it; several ids share
// kHeldTable.
#define TL_OFFER(id, table) OfferedSuite{tl::id.name, tl::id.version, &table}
// An entry's index here is also its index into BasicState::usage, and HeldSuites reports in this
// order.
const std::array<OfferedSuite, 19> kOffered{
    TL_OFFER(kBlocksSuite, kBlocksTable),
    TL_OFFER(kAccessSuite, kHeldTable),
    TL_OFFER(kMdMemorySuite, kMdMemoryTable),
    TL_OFFER(kRealMathSuite, kRealMathTable),
    TL_OFFER(kArtSuite, kArtTable),
    TL_OFFER(kUserSuite, kUserTable),
    TL_OFFER(kMatchingArtSuite, kMatchingArtTable),
    TL_OFFER(kPathSuite, kPathTable),
    TL_OFFER(kRealBezierSuite, kHeldTable),
    TL_OFFER(kPathStyleSuite, kHeldTable),
    TL_OFFER(kDocumentViewSuite, kHeldTable),
    TL_OFFER(kPreferenceSuite, kPreferenceTable),
    TL_OFFER(kRuntimeSuite, kHeldTable),
    TL_OFFER(kTagSuite, kTagTable),
    TL_OFFER(kMenuSuite, kMenuTable),
    TL_OFFER(kFilterSuite, kFilterTable),
    TL_OFFER(kAdmBasicSuite, kAdmBasicTable),
    TL_OFFER(kAdmDialogSuite, kAdmDialogTable),
    TL_OFFER(kAdmItemSuite, kAdmItemTable),
};
#undef TL_OFFER

// Per offered suite: acquired minus released is what the plug-in still holds.
struct Usage {
  int acquired = 0;
  int released = 0;
};

// All of the state lives in one function-local static, built on first use, so ResetBasicSuite can
// replace it with a single assignment.
struct BasicState {
  std::array<Usage, kOffered.size()> usage{};
  // std::less<> lets withheld names be looked up by string_view without building a std::string.
  std::set<std::string, std::less<>> withheld;
};

BasicState& State() {
  static BasicState state;
  return state;
}

// Index of the offered suite called `name`, or -1.
int IndexOf(std::string_view name) {
  for (std::size_t i = 0; i < kOffered.size(); ++i)
    if (name == kOffered[i].name) return static_cast<int>(i);
  return -1;
}

// Index of the suite `name` at exactly `version`, or -1.
int Find(const char* name, std::int32_t version) {
  if (name == nullptr) return -1;
  const int index = IndexOf(name);
  return index >= 0 && kOffered[static_cast<std::size_t>(index)].version == version ? index : -1;
}

tl::ResultCode AcquireSuite(const char* name, std::int32_t version, const void** suite) {
  if (tl::ResultCode fault = TraceAcquire(name, version, suite)) return fault;
  if (suite == nullptr) return kBadParameter;
  const int index = Find(name, version);
  // A withheld suite answers kSuiteNotFound even at the right version, and its count is not
  // raised.
  if (index < 0 || State().withheld.contains(std::string_view{name})) return tl::kSuiteNotFound;
  *suite = kOffered[static_cast<std::size_t>(index)].table;
  // Only successful acquisitions are counted, so a refused call needs no release.
  ++State().usage[static_cast<std::size_t>(index)].acquired;
  return tl::kNoError;
}

tl::ResultCode ReleaseSuite(const char* name, std::int32_t version) {
  if (tl::ResultCode fault = Trace(Suite::kBasic, 1, name, version)) return fault;
  const int index = Find(name, version);
  if (index < 0) return tl::kSuiteNotFound;
  Usage& usage = State().usage[static_cast<std::size_t>(index)];
  // A release with nothing held is refused and not counted. Released therefore never exceeds
  // acquired, and HeldCount never goes negative.
  if (usage.acquired == usage.released) return kSuiteNotHeld;
  ++usage.released;
  return tl::kNoError;
}

std::int32_t IsEqual(const char* a, const char* b) {
  Note(Suite::kBasic, 2, a, b);
  // Two nulls are equal; a null and a string are not.
  if (a == nullptr || b == nullptr) return a == b ? 1 : 0;
  return std::strcmp(a, b) == 0 ? 1 : 0;
}

// A name that is not offered reads as zero counts.
Usage UsageOf(std::string_view name) {
  const int index = IndexOf(name);
  return index < 0 ? Usage{} : State().usage[static_cast<std::size_t>(index)];
}

}  // namespace

const tl::BasicSuite kBasicTable{AcquireSuite, ReleaseSuite, IsEqual};

std::span<const OfferedSuite> OfferedSuites() { return kOffered; }

// Withholding is by name, so every version of that suite is refused; a name withheld twice is
// stored once.
void WithholdSuite(std::string_view name) { State().withheld.emplace(name); }

// Offering a name that was never withheld does nothing.
void OfferSuite(std::string_view name) {
  const auto found = State().withheld.find(name);
  if (found != State().withheld.end()) State().withheld.erase(found);
}

int HeldCount(std::string_view name) {
  const Usage usage = UsageOf(name);
  return usage.acquired - usage.released;
}

int AcquireCount(std::string_view name) { return UsageOf(name).acquired; }

int ReleaseCount(std::string_view name) { return UsageOf(name).released; }

// Lists each suite whose acquisitions and releases differ, with the difference.
std::vector<HeldSuite> HeldSuites() {
  std::vector<HeldSuite> held;
  for (std::size_t i = 0; i < kOffered.size(); ++i) {
    const Usage& usage = State().usage[i];
    if (usage.acquired != usage.released) held.push_back({kOffered[i].name, usage.acquired - usage.released});
  }
  return held;
}

// Replaces the whole state, so counts and withheld names are cleared together.
void ResetBasicSuite() { State() = BasicState{}; }

}  // namespace host
