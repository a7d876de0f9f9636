// The drawing's life between reading and writing: its art tree, warnings and
// selection. Reading is in read_drawing.cpp, writing in write_drawing.cpp.
#include <algorithm>

#include "svg/drawing.h"
#include "svg/drawing_element.h"

namespace tl::svg {

Drawing::Drawing() : state_(std::make_unique<State>()) {}
Drawing::~Drawing() = default;

ArtNode& Drawing::root() { return state_->root; }
const ArtNode& Drawing::root() const { return state_->root; }
const std::vector<Warning>& Drawing::warnings() const { return state_->warnings; }
const std::string& Drawing::original() const { return state_->original; }

void Drawing::SelectAll() {
  ForEachNode(state_->root, [](ArtNode& n) { n.selected = true; });
}

SelectionReport Drawing::Select(std::span<const std::string> ids) {
  ForEachNode(state_->root, [](ArtNode& n) { n.selected = false; });
  SelectionReport report;
  for (const std::string& id : ids) {
    bool found = false;
    ForEachNode(state_->root, [&](ArtNode& n) {
      if (id.empty() || n.id != id) return;
      found = true;
      ForEachNode(n, [](ArtNode& m) { m.selected = true; });
    });
    if (found) continue;
    if (std::binary_search(state_->ids.begin(), state_->ids.end(), id)) report.not_art.push_back(id);
    else report.unknown.push_back(id);
  }
  return report;
}

std::size_t Drawing::SelectedPathCount() const {
  std::size_t count = 0;
  ForEachNode(state_->root, [&](const ArtNode& n) {
    if (n.kind == ArtKind::kPath && n.selected) ++count;
  });
  return count;
}

}  // namespace tl::svg
