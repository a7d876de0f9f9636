// The drawing's life between reading and writing: its art tree, warnings and
// selection. Reading is in read_drawing.cpp, writing in write_drawing.cpp.
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <utility>

#include "svg/drawing.h"
#include "svg/drawing_element.h"
#include "svg/markup.h"

namespace tl::svg {

// Every member lives in State, behind this one pointer.
Drawing::Drawing() : state_(std::make_unique<State>()) {}
Drawing::~Drawing() = default;

ArtNode& Drawing::root() { return state_->root; }
const ArtNode& Drawing::root() const { return state_->root; }
const std::vector<Warning>& Drawing::warnings() const { return state_->warnings; }
const std::string& Drawing::original() const { return state_->original; }

std::uint32_t Drawing::AddRun(const RunFrame& run) {
  // The index returned is the run's position; runs are only appended here, so earlier indices stay
  // valid.
  state_->runs.push_back(run);
  return static_cast<std::uint32_t>(state_->runs.size() - 1);
}

const ArtNode& Drawing::OwnerOf(const ArtNode& path) const {
  if (!path.member) return path;
  const auto& compounds = state_->compounds;
  const std::less<const ArtNode*> before;
  // std::less orders any pointers, where a raw "<" between unrelated objects does not. This finds
  // the last entry whose key is not after `path`, which requires compounds sorted by key.
  auto after = std::upper_bound(compounds.begin(), compounds.end(), &path,
                                [&before](const ArtNode* p, const auto& entry) { return before(p, entry.first); });
  if (after != compounds.begin()) {
    const ArtNode& owner = *std::prev(after)->second;
    // The nearest entry before the path still owns it only if the path lies before the end of that
    // owner's children.
    if (before(&path, owner.children.end())) return owner;
  }
  throw std::logic_error("a member of no compound path of this drawing");
}

std::size_t Drawing::SubpathNumber(const ArtNode& path) const {
  if (!path.member) return 0;
  // Counted from 1: an owner's first member gives 1, and a path that is no member gives 0.
  return static_cast<std::size_t>(&path - OwnerOf(path).children.begin()) + 1;
}

// Leaves the drawing with no lists until KeepSegments gives them back; lists given back are
// appended after any held.
std::vector<std::vector<SegmentRecord>> Drawing::LendSegments() { return std::exchange(state_->segments, {}); }

void Drawing::KeepSegments(std::vector<std::vector<SegmentRecord>>&& lists) {
  for (std::vector<SegmentRecord>& list : lists) state_->segments.push_back(std::move(list));
  lists.clear();
}

void Drawing::SetTag(ArtNode& path, std::string_view text) {
  // Text after a NUL is dropped, so "a\0b" tags as "a", and "\0" clears the tag.
  text = text.substr(0, text.find('\0'));
  path.tagged = !text.empty();
  if (!path.tagged) return;
  State& s = *state_;
  RunFrame& run = s.runs[KnownRun(s, path.run)];
  // A run gives every path the same tag: asked for again, its text is the run's.
  if (run.tag == text) return;
  auto it = s.tags.find(text);
  // The text is kept once in s.tags, and the run's tag views that kept copy.
  const std::string_view kept = it != s.tags.end() ? *it : *s.tags.emplace(text).first;
  if (run.tag.empty()) {
    run.tag = kept;
    return;
  }
  // The run already has another tag, so this path gets a copy of the run with its own tag, and
  // other paths on the run keep theirs. For example, a run tagged "a" asked for "b" is copied and
  // the path's run becomes the copy's index.
  RunFrame own = run;
  own.tag = kept;
  path.run = AddRun(own);
}

std::string_view Drawing::TagOf(const ArtNode& path) const { return svg::TagOf(*state_, path); }

void Drawing::SelectAll() {
  // Paths left out of the art are never selected.
  ForEachNode(state_->root, [](ArtNode& n) { n.selected = n.left_out == LeftOut::kNo; });
}

namespace {

// Elements holding paths under `node` (a compound path counts once).
std::size_t CountLeftOut(const ArtNode& node) {
  // Any node that is not a group is counted once, so a compound path's members are not visited.
  if (node.kind != ArtKind::kGroup) return node.left_out != LeftOut::kNo ? 1 : 0;
  std::size_t count = 0;
  for (const ArtNode& child : node.children) count += CountLeftOut(child);
  return count;
}

}  // namespace

std::size_t Drawing::LeftOutCount() const { return CountLeftOut(state_->root); }

SelectionReport Drawing::Select(std::span<const std::string> ids) {
  // Every earlier selection is cleared first, so the result depends only on `ids`.
  ForEachNode(state_->root, [](ArtNode& n) { n.selected = false; });
  SelectionReport report;
  for (const std::string& id : ids) {
    bool found = false;
    ForEachNode(state_->root, [&](ArtNode& n) {
      if (id.empty() || IdOf(n) != id) return;
      found = true;
      // Selecting a node selects everything under it.
      ForEachNode(n, [](ArtNode& m) { m.selected = true; });
    });
    if (found) continue;
    // An id that names no art is reported as not_art when the document has it, and as unknown
    // otherwise; ids must be sorted for the binary search.
    if (std::binary_search(state_->ids.begin(), state_->ids.end(), id)) report.not_art.push_back(id);
    else report.unknown.push_back(id);
  }
  return report;
}

void Drawing::IndexLines() {
  std::vector<std::uint32_t>& starts = state_->line_starts;
  // Built once; later calls keep the index.
  if (!starts.empty()) return;
  const std::string& text = state_->original;
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    starts.push_back(static_cast<std::uint32_t>(at + 1));
  // Past the end, where no offset reaches: a file of one line is counted too.
  starts.push_back(static_cast<std::uint32_t>(text.size() + 1));
}

Location Drawing::Locate(Location where) const {
  // A location that already has a line, or that has no offset, is given back unchanged.
  if (where.line != 0 || where.offset == Location::kNowhere) return where;
  const std::vector<std::uint32_t>& starts = state_->line_starts;
  if (starts.empty()) {
    // Without an index each call counts lines itself.
    LineCounter(state_->original).Locate(where.offset, where.line, where.column);
    return where;
  }
  const auto offset = static_cast<std::uint32_t>(std::min<std::size_t>(where.offset, state_->original.size()));
  const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
  where.line = static_cast<std::uint32_t>(after - starts.begin()) + 1;
  where.column = offset - (after == starts.begin() ? 0 : after[-1]) + 1;
  return where;
}

Location Drawing::Locate(const ArtNode& node) const {
  const std::vector<Element>& elements = state_->elements;
  // Nodes that have no element of their own are placed at their group's offset.
  return Locate(node.element_index < elements.size() ? elements[node.element_index].open() : node.group_offset());
}

namespace {

// The value of attribute `name` of element `index`, as the walk read it:
// its text in the file, or the copy in `decoded` where it held references.
std::string_view ValueAsRead(const Drawing::State& state, std::uint32_t index, std::string_view name,
                             const ByElement<std::string>& decoded) {
  const std::string_view text = state.original;
  const Drawing::Element::Attribute* attribute = state.elements[index].Find(text, state.attributes, name);
  if (attribute == nullptr) return {};
  const std::string_view raw = text.substr(attribute->value_begin, attribute->value_end - attribute->value_begin);
  // A value holding no references is its own text in the file, and nothing is copied.
  if (!ChangesWhenDecoded(raw)) return raw;
  // A value that could not be decoded is kept as the file has it.
  const std::string* kept = ForElement(decoded, index);
  return kept != nullptr ? std::string_view(*kept) : raw;
}

}  // namespace

std::string_view Drawing::IdOf(const ArtNode& node) const {
  // Members of a compound path have no id of their own.
  if (node.member) return {};
  if (node.element_index >= state_->elements.size()) return node.group_id();
  return ValueAsRead(*state_, node.element_index, "id", state_->decoded_ids);
}

bool Drawing::HasClass(const ArtNode& node, std::string_view name) const {
  if (node.member || name.empty()) return false;
  const std::string_view classes = node.element_index >= state_->elements.size()
                                       ? node.group_classes()
                                       : ValueAsRead(*state_, node.element_index, "class", state_->decoded_classes);
  constexpr std::string_view kSpace = " \t\r\n";
  for (std::size_t at = classes.find_first_not_of(kSpace); at != std::string_view::npos;
       at = classes.find_first_not_of(kSpace, at)) {
    // The min turns npos, for a last token that runs to the end, into the text's size.
    const std::size_t end = std::min(classes.find_first_of(kSpace, at), classes.size());
    if (classes.substr(at, end - at) == name) return true;
    at = end;
  }
  return false;
}

bool Drawing::HasId(std::string_view id) const {
  return std::binary_search(state_->ids.begin(), state_->ids.end(), id);
}

// An empty optional clears the precision.
void Drawing::SetPrecision(std::optional<int> decimals) { state_->precision = decimals; }

std::size_t Drawing::SelectedPathCount() const {
  std::size_t count = 0;
  ForEachNode(state_->root, [&](const ArtNode& n) {
    // Groups and other nodes are not counted, even when selected.
    if (n.kind == ArtKind::kPath && n.selected) ++count;
  });
  return count;
}

}  // namespace tl::svg
