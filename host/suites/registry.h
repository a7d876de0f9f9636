// The host's records of the objects it hands to plug-ins by address (filters,
// menu items): a plug-in only ever sees a record's address, so a record must
// stay where it is while others are added, and an address the host did not
// hand out must be told from one it did.
#pragma once
#include <deque>

namespace host {

template <typename Record>
class Registry {
 public:
  /// A new record, whose address is its handle.
  Record& Add() { return records_.emplace_back(); }

  /// The record behind `handle`, or null when the host never made it.
  Record* Find(const Record* handle) {
    for (Record& record : records_)
      if (&record == handle) return &record;
    return nullptr;
  }

  /// Every record, oldest first.
  std::deque<Record>& All() { return records_; }
  const std::deque<Record>& All() const { return records_; }

  void Clear() { records_.clear(); }

 private:
  std::deque<Record> records_;  // a deque keeps every record in place
};

}  // namespace host
