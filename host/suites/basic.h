// What the basic suite hands out, and what the host can see of it: which
// suites are held, how often each was acquired and released, and which ones
// the host withholds as if it lacked them.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct OfferedSuite {
  const char* name;
  std::int32_t version;
  const void* table;
};

/// Every suite the host offers, in the order the plug-in acquires them.
std::span<const OfferedSuite> OfferedSuites();

/// From now on acquisitions of `name` answer "S!Fd", as a host without that
/// suite would. Undone by OfferSuite or a reset of the host.
void WithholdSuite(std::string_view name);
void OfferSuite(std::string_view name);

/// Acquisitions of `name` not yet matched by a release.
int HeldCount(std::string_view name);
/// Successful acquisitions and releases of `name` since the last reset.
int AcquireCount(std::string_view name);
int ReleaseCount(std::string_view name);

struct HeldSuite {
  std::string name;
  int count;
};
/// Every suite with acquisitions not yet released, in table order.
std::vector<HeldSuite> HeldSuites();

/// Forgets the counts and every withheld suite.
void ResetBasicSuite();

}  // namespace host
