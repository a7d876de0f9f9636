// The drawing's life between reading and writing: its art tree, warnings and
// selection. Reading is in read_drawing.cpp, writing in write_drawing.cpp.
#include <algorithm>
#include <cmath>

#include "svg/drawing.h"
#include "svg/drawing_element.h"
#include "svg/markup.h"

namespace tl::svg {

Drawing::Drawing() : state_(std::make_unique<State>()) {}
Drawing::~Drawing() = default;

ArtNode& Drawing::root() { return state_->root; }
const ArtNode& Drawing::root() const { return state_->root; }
const std::vector<Warning>& Drawing::warnings() const { return state_->warnings; }
const std::string& Drawing::original() const { return state_->original; }

std::uint32_t Drawing::AddRun(const RunFrame& run) {
  state_->runs.push_back(run);
  return static_cast<std::uint32_t>(state_->runs.size() - 1);
}

const char* Drawing::KeepTag(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  // A run gives every path the same tag: the last one kept is asked for again.
  if (state_->last_tag != nullptr && *state_->last_tag == text) return state_->last_tag->c_str();
  auto it = state_->tags.find(text);
  state_->last_tag = &(it != state_->tags.end() ? *it : *state_->tags.emplace(text).first);
  return state_->last_tag->c_str();
}

void Drawing::SelectAll() {
  ForEachNode(state_->root, [](ArtNode& n) { n.selected = n.left_out == LeftOut::kNo; });
}

namespace {

// Elements holding paths under `node` (a compound path counts once).
std::size_t CountLeftOut(const ArtNode& node) {
  if (node.kind != ArtKind::kGroup) return node.left_out != LeftOut::kNo ? 1 : 0;
  std::size_t count = 0;
  for (const ArtNode& child : node.children) count += CountLeftOut(child);
  return count;
}

}  // namespace

std::size_t Drawing::LeftOutCount() const { return CountLeftOut(state_->root); }

SelectionReport Drawing::Select(std::span<const std::string> ids) {
  ForEachNode(state_->root, [](ArtNode& n) { n.selected = false; });
  SelectionReport report;
  for (const std::string& id : ids) {
    bool found = false;
    ForEachNode(state_->root, [&](ArtNode& n) {
      if (id.empty() || n.id() != id) return;
      found = true;
      ForEachNode(n, [](ArtNode& m) { m.selected = true; });
    });
    if (found) continue;
    if (std::binary_search(state_->ids.begin(), state_->ids.end(), id)) report.not_art.push_back(id);
    else report.unknown.push_back(id);
  }
  return report;
}

void Drawing::LocateArt() {
  LineCounter lines(state_->original);
  ForEachNode(state_->root, [&lines](ArtNode& n) {
    if (n.where.line == 0 && n.where.offset != Location::kNowhere) lines.Locate(n.where.offset, n.where.line, n.where.column);
  });
}

Location Drawing::Locate(Location where) const {
  if (where.line == 0 && where.offset != Location::kNowhere) LineCounter(state_->original).Locate(where.offset, where.line, where.column);
  return where;
}

bool Drawing::HasId(std::string_view id) const {
  return std::binary_search(state_->ids.begin(), state_->ids.end(), id);
}

void Drawing::SetPrecision(std::optional<int> decimals) { state_->precision = decimals; }

std::size_t Drawing::SelectedPathCount() const {
  std::size_t count = 0;
  ForEachNode(state_->root, [&](const ArtNode& n) {
    if (n.kind == ArtKind::kPath && n.selected) ++count;
  });
  return count;
}

}  // namespace tl::svg
