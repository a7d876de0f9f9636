// What the host told its user, kept in order so that tests and tools can see
// exactly what was said: the alerts it showed and the warnings it gave.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace host {

class Recorder {
 public:
  void Record(std::string text) { texts_.push_back(std::move(text)); }
  /// Every text since the last Clear, oldest first.
  const std::vector<std::string>& Texts() const { return texts_; }
  void Clear() { texts_.clear(); }

 private:
  std::vector<std::string> texts_;
};

}  // namespace host
