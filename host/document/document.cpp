#include "host/document/document.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "host/core/reset.h"
#include "host/core/trace.h"

namespace host {

namespace {
// A record of no segments that is no art of any document (see gLastFoundPath).
tl::ArtObject gNoPath;
}  // namespace

namespace detail {
tl::ArtObject* gLastFoundArt = nullptr;
tl::ArtObject* gLastFoundPath = &gNoPath;
std::vector<std::unique_ptr<tl::ArtObject[]>> gBlocks;
}  // namespace detail

namespace {

// Records are made in blocks, so that a drawing of many small paths costs
// one allocation per block, not per object, and never moves one. A handle is
// art of this document when it points at the start of a record made in one
// of the blocks.
using detail::gBlocks;
using detail::kBlockObjects;

// A name, type and value set together on some object, kept once for the
// document however many objects carry them.
struct TagText {
  std::string name;
  std::string type;
  std::string value;
};
using TagKey = std::tuple<std::string_view, std::string_view, std::string_view>;

// One tag of an object: the number of its text (in the document's list) and
// the object's next tag (its place in the document's list plus one; 0:
// none). A drawing of many paths carries a tag on each, most of them alike,
// so a tag is two numbers.
struct StoredTag {
  std::uint32_t text = 0;
  std::uint32_t next = 0;
};

// ArtObject::tags with this bit set is the number of the object's one tag's
// text, kept in the object itself: most objects that have tags have one, and
// then need no StoredTag. Without it, the place of the first StoredTag plus
// one, or 0 for none.
constexpr std::uint32_t kOneTag = 0x80000000u;

struct DocumentState {
  // The blocks are detail::gBlocks, in the order made; the last one is
  // filling, and holds this many objects.
  std::size_t last_used = 0;
  std::vector<std::pair<std::uintptr_t, std::size_t>> by_address;  // block start, index in gBlocks
  // The blocks where the last two objects asked about were found, the last
  // first: a run asks about paths in document order, and building asks
  // about a container and its newest child in turn.
  std::size_t last_block = 0;
  std::size_t other_block = 0;
  // The container the last child was added to, and its number: a document
  // is built child after child of one container.
  const tl::ArtObject* last_container = nullptr;
  std::uint32_t last_container_number = 0;
  // Whether every object was added after all the others in document order,
  // so that the order made is document order (detail::InNumberOrder); and
  // the object made last, which ends the document's last branch.
  bool in_number_order = true;
  const tl::ArtObject* last_made = nullptr;
  tl::ArtObject* root = nullptr;
  // The tags' texts, each kept once, and numbered; the index views the
  // kept texts, which a deque never moves.
  std::deque<TagText> tag_texts;
  std::map<TagKey, std::uint32_t> tag_numbers;
  // The number of the last text set, plus one (0: none): a run tags path
  // after path alike.
  std::uint32_t last_tag_text = 0;
  std::deque<StoredTag> tags;           // of every object; a deque grows without copying
  // The records of every path's segments, many paths' side by side in each
  // list: one is never grown past the room it was made with, so that a
  // record stays where it is. Copies go into the last one.
  std::vector<std::vector<tl::SegmentRecord>> segments;
};

// Inlined: every suite call on a path asks for it, some several times.
[[gnu::always_inline]] inline DocumentState& State() {
  static DocumentState state;
  return state;
}

// A reset of the whole host empties the document too.
const bool kResetRegistered = RegisterReset(&ResetDocument);
// The segment calls' quick way passes the instruments by: no path takes it
// once they are on.
const bool kInstrumentsWatched = WhenInstrumentsComeOn(&detail::ForgetLastFoundPath);

// A new object and its number (see detail::ObjectNumbered).
std::pair<tl::ArtObject*, std::uint32_t> NewObject(std::int16_t type) {
  DocumentState& s = State();
  if (gBlocks.empty() || s.last_used == kBlockObjects) {
    if (gBlocks.size() >= 0xFFFFFFFEu / kBlockObjects) throw std::length_error("too many art objects");
    gBlocks.push_back(std::make_unique<tl::ArtObject[]>(kBlockObjects));
    const auto start = reinterpret_cast<std::uintptr_t>(gBlocks.back().get());
    const std::pair<std::uintptr_t, std::size_t> entry{start, gBlocks.size() - 1};
    s.by_address.insert(std::upper_bound(s.by_address.begin(), s.by_address.end(), entry), entry);
    s.last_used = 0;
  }
  tl::ArtObject& object = gBlocks.back()[s.last_used++];
  object.type = type;
  const auto number = static_cast<std::uint32_t>((gBlocks.size() - 1) * kBlockObjects + s.last_used);
  return {&object, number};
}

// Whether `art` is a record made in block `index`.
bool InBlock(const DocumentState& s, std::size_t index, std::uintptr_t address) {
  const auto start = reinterpret_cast<std::uintptr_t>(gBlocks[index].get());
  const std::size_t used = index + 1 == gBlocks.size() ? s.last_used : kBlockObjects;
  if (address < start || address >= start + used * sizeof(tl::ArtObject)) return false;
  return (address - start) % sizeof(tl::ArtObject) == 0;
}

// BlockOf's search through every block, out of line: most objects asked
// about lie in one of the last two blocks.
[[gnu::noinline]] std::size_t SearchBlocks(DocumentState& s, std::uintptr_t address) {
  auto after = std::upper_bound(s.by_address.begin(), s.by_address.end(), address,
                                [](std::uintptr_t a, const std::pair<std::uintptr_t, std::size_t>& b) { return a < b.first; });
  if (after == s.by_address.begin()) return gBlocks.size();
  const std::size_t index = std::prev(after)->second;
  if (!InBlock(s, index, address)) return gBlocks.size();
  s.other_block = s.last_block;
  s.last_block = index;
  return index;
}

// The block that holds `art`, or the number of blocks when none does.
std::size_t BlockOf(tl::ArtHandle art) {
  DocumentState& s = State();
  const auto address = reinterpret_cast<std::uintptr_t>(art);
  if (s.last_block < gBlocks.size() && InBlock(s, s.last_block, address)) return s.last_block;
  if (s.other_block < gBlocks.size() && InBlock(s, s.other_block, address)) {
    std::swap(s.last_block, s.other_block);
    return s.last_block;
  }
  return SearchBlocks(s, address);
}

bool Known(tl::ArtHandle art) { return BlockOf(art) < gBlocks.size(); }

// The number of a container of this document.
std::uint32_t ContainerNumber(const tl::ArtObject& container) {
  DocumentState& s = State();
  if (s.last_container == &container) return s.last_container_number;
  const std::size_t block = BlockOf(const_cast<tl::ArtObject*>(&container));
  const auto place = static_cast<std::size_t>(&container - gBlocks[block].get());
  s.last_container = &container;
  s.last_container_number = static_cast<std::uint32_t>(block * kBlockObjects + place + 1);
  return s.last_container_number;
}

tl::ArtObject* Root() {
  DocumentState& s = State();
  if (s.root == nullptr) s.root = NewObject(tl::kGroupArt).first;
  return s.root;
}

tl::ArtObject& Require(tl::ArtHandle art) {
  tl::ArtObject* object = FindArt(art);
  if (object == nullptr) throw std::invalid_argument("not art of the current document");
  return *object;
}

tl::ArtObject& RequireSegments(tl::ArtHandle art) {
  tl::ArtObject& object = Require(art);
  if (!HoldsSegments(object.type)) throw std::invalid_argument("art of this type holds no segments");
  return object;
}

// A new last child of `container` comes after everything else in the
// document only where the container lies on its last branch: it is the
// object made last or holds it. A reader building a document from a file
// adds every object so. The climb from the object made last ends where the
// new object's branch leaves it, and the levels it passes are left for good:
// over a whole document the climbs take no more steps than it has objects.
void NoteOrder(DocumentState& s, const tl::ArtObject& container) {
  if (!s.in_number_order) return;
  const tl::ArtObject* at = s.last_made;
  while (at != nullptr && at != &container) at = detail::ObjectNumbered(at->parent);
  // Before anything is made the root is the branch.
  if (at == nullptr && s.last_made != nullptr) s.in_number_order = false;
}

tl::ArtObject* AddChild(tl::ArtHandle parent, std::int16_t type) {
  tl::ArtObject& container = Require(parent);
  if (!IsContainerType(container.type)) throw std::invalid_argument("art of this type holds no children");
  NoteOrder(State(), container);
  const auto [child, number] = NewObject(type);
  State().last_made = child;
  child->parent = ContainerNumber(container);
  if (tl::ArtObject* last = detail::ObjectNumbered(container.lastChild)) {
    child->nextSibling = last->nextSibling;  // the first child
    last->nextSibling = number;
  } else {
    child->nextSibling = number;  // a ring of one
  }
  container.lastChild = number;
  return child;
}

void Walk(tl::ArtObject* from, const std::function<void(tl::ArtHandle, int)>& visit) { ForEachArt(from, visit); }

// New lists of segment records have room for this many, or for a path
// longer than that alone.
constexpr std::size_t kListRecords = 4096;

// A copy of `records` among the document's, where it stays.
std::span<tl::SegmentRecord> Keep(std::span<const tl::SegmentRecord> records) {
  if (records.empty()) return {};
  std::vector<std::vector<tl::SegmentRecord>>& lists = State().segments;
  if (lists.empty() || lists.back().capacity() - lists.back().size() < records.size()) {
    lists.emplace_back().reserve(std::max(records.size(), kListRecords));
  }
  std::vector<tl::SegmentRecord>& list = lists.back();
  const std::size_t at = list.size();
  list.insert(list.end(), records.begin(), records.end());  // within its room: nothing moves
  return {list.data() + at, records.size()};
}

// Whether `records` lie in one of the document's lists.
bool Held(std::span<const tl::SegmentRecord> records) {
  if (records.empty()) return true;
  const std::vector<std::vector<tl::SegmentRecord>>& lists = State().segments;
  const std::less_equal<const tl::SegmentRecord*> not_after;
  for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
    const tl::SegmentRecord* begin = list->data();
    if (not_after(begin, records.data()) && not_after(records.data() + records.size(), begin + list->size()))
      return true;
  }
  return false;
}

}  // namespace

void ResetDocument() {
  detail::gLastFoundArt = nullptr;
  detail::gLastFoundPath = &gNoPath;
  State() = DocumentState{};
  gBlocks.clear();
}

tl::ArtHandle DocumentRoot() { return Root(); }

tl::ArtHandle AddGroup(tl::ArtHandle parent) { return AddChild(parent, tl::kGroupArt); }

tl::ArtHandle AddCompoundPath(tl::ArtHandle parent) { return AddChild(parent, tl::kCompoundPathArt); }

tl::ArtHandle AddPath(tl::ArtHandle parent, std::span<const tl::SegmentRecord> segments, bool closed) {
  tl::ArtObject* path = AddChild(parent, tl::kPathArt);
  path->segments = Keep(segments);
  path->closed = closed;
  return path;
}

tl::ArtHandle AddPathOver(tl::ArtHandle parent, std::span<tl::SegmentRecord> records, bool closed) {
  if (!Held(records)) throw std::invalid_argument("segment records the document does not hold");
  tl::ArtObject* path = AddChild(parent, tl::kPathArt);
  path->segments = records;
  path->closed = closed;
  return path;
}

std::span<tl::SegmentRecord> AdoptSegments(std::vector<tl::SegmentRecord>&& records) {
  std::vector<tl::SegmentRecord>& adopted = State().segments.emplace_back(std::move(records));
  records.clear();
  return adopted;
}

std::vector<std::vector<tl::SegmentRecord>> TakeSegments() {
  std::vector<std::vector<tl::SegmentRecord>> lists = std::move(State().segments);
  ResetDocument();
  return lists;
}

tl::ArtHandle AddArt(tl::ArtHandle parent, std::int16_t type) { return AddChild(parent, type); }

void SetPathSegments(tl::ArtHandle path, std::span<const tl::SegmentRecord> segments) {
  tl::ArtObject& object = RequireSegments(path);
  // As many or fewer take the path's own records (they may be some of
  // them); more take new ones, and the old stay where they are.
  if (segments.size() > object.segments.size()) {
    object.segments = Keep(segments);
    return;
  }
  if (!segments.empty())
    std::memmove(object.segments.data(), segments.data(), segments.size() * sizeof(tl::SegmentRecord));
  object.segments = object.segments.first(segments.size());
}

void SetPathClosed(tl::ArtHandle path, bool closed) { RequireSegments(path).closed = closed; }

void SetSelected(tl::ArtHandle art, bool selected) {
  tl::ArtObject& object = Require(art);
  if (selected)
    object.attributes |= tl::kArtSelected;
  else
    object.attributes &= ~tl::kArtSelected;
}

void SelectTree(tl::ArtHandle art) {
  Require(art);
  Walk(art, [](tl::ArtHandle each, int) { each->attributes |= tl::kArtSelected; });
}

void SetAttributes(tl::ArtHandle art, std::int32_t attributes) { Require(art).attributes = attributes; }

namespace {

// The number of this name, type and value among the document's tag texts,
// kept on their first use.
std::uint32_t TagTextNumber(DocumentState& state, std::string_view name, std::string_view type,
                            std::string_view value) {
  const TagKey key{name, type, value};
  if (state.last_tag_text != 0) {
    const TagText& last = state.tag_texts[state.last_tag_text - 1];
    if (TagKey{last.name, last.type, last.value} == key) return state.last_tag_text - 1;
  }
  auto it = state.tag_numbers.find(key);
  if (it == state.tag_numbers.end()) {
    const TagText& kept = state.tag_texts.emplace_back(TagText{std::string(name), std::string(type), std::string(value)});
    const auto number = static_cast<std::uint32_t>(state.tag_texts.size() - 1);
    it = state.tag_numbers.emplace(TagKey{kept.name, kept.type, kept.value}, number).first;
  }
  state.last_tag_text = it->second + 1;
  return it->second;
}

}  // namespace

void SetArtTag(tl::ArtHandle art, std::string_view name, std::string_view type, std::string_view value) {
  tl::ArtObject& object = Require(art);
  DocumentState& state = State();
  if (object.tags == 0 ||
      ((object.tags & kOneTag) != 0 && state.tag_texts[object.tags & ~kOneTag].name == name)) {
    object.tags = kOneTag | TagTextNumber(state, name, type, value);
    return;
  }
  if ((object.tags & kOneTag) != 0) {  // a second tag: both go to the list
    state.tags.push_back({object.tags & ~kOneTag, 0});
    object.tags = static_cast<std::uint32_t>(state.tags.size());
  }
  std::uint32_t* link = &object.tags;
  while (*link != 0) {
    StoredTag& tag = state.tags[*link - 1];
    if (state.tag_texts[tag.text].name == name) {
      tag.text = TagTextNumber(state, name, type, value);
      return;
    }
    link = &tag.next;
  }
  state.tags.push_back({TagTextNumber(state, name, type, value), 0});
  *link = static_cast<std::uint32_t>(state.tags.size());
}

bool IsArt(tl::ArtHandle art) { return FindArt(art) != nullptr; }

std::int16_t ArtType(tl::ArtHandle art) { return Require(art).type; }

std::int32_t Attributes(tl::ArtHandle art) { return Require(art).attributes; }

bool IsSelected(tl::ArtHandle art) { return (Require(art).attributes & tl::kArtSelected) != 0; }

std::span<const tl::SegmentRecord> PathSegments(tl::ArtHandle path) { return RequireSegments(path).segments; }

std::span<tl::SegmentRecord> PathRecords(tl::ArtHandle path) { return RequireSegments(path).segments; }

bool IsClosed(tl::ArtHandle path) { return RequireSegments(path).closed; }

namespace {

ArtTag Tag(const DocumentState& state, std::uint32_t text_number) {
  const TagText& text = state.tag_texts[text_number];
  return {text.name, text.type, text.value};
}

// Calls visit(text number) for each tag of `object`, in the order first set,
// until it returns true.
template <typename Visit>
void ForEachTag(const DocumentState& state, const tl::ArtObject& object, Visit&& visit) {
  if ((object.tags & kOneTag) != 0) {
    visit(object.tags & ~kOneTag);
    return;
  }
  for (std::uint32_t at = object.tags; at != 0; at = state.tags[at - 1].next)
    if (visit(state.tags[at - 1].text)) return;
}

}  // namespace

std::vector<ArtTag> ArtTags(tl::ArtHandle art) {
  std::vector<ArtTag> found;
  const DocumentState& state = State();
  ForEachTag(state, Require(art), [&](std::uint32_t text) {
    found.push_back(Tag(state, text));
    return false;
  });
  return found;
}

std::optional<ArtTag> FindArtTag(tl::ArtHandle art, std::string_view name) {
  const DocumentState& state = State();
  std::optional<ArtTag> found;
  ForEachTag(state, Require(art), [&](std::uint32_t text) {
    if (state.tag_texts[text].name == name) found = Tag(state, text);
    return found.has_value();
  });
  return found;
}

tl::ArtHandle Parent(tl::ArtHandle art) { return detail::ObjectNumbered(Require(art).parent); }

tl::ArtHandle FirstChild(tl::ArtHandle art) { return detail::FirstChildOf(Require(art)); }

tl::ArtHandle NextSibling(tl::ArtHandle art) { return detail::NextSiblingOf(Require(art)); }

void WalkArt(tl::ArtHandle from, const std::function<void(tl::ArtHandle, int)>& visit) {
  Walk(&Require(from), visit);
}

std::vector<tl::ArtHandle> ArtInDocumentOrder() {
  std::vector<tl::ArtHandle> order;
  ForEachBelowRoot([&order](tl::ArtHandle art) { order.push_back(art); });
  return order;
}

namespace detail {

bool InNumberOrder() { return State().in_number_order; }

std::size_t ObjectsMade() { return gBlocks.empty() ? 0 : (gBlocks.size() - 1) * kBlockObjects + State().last_used; }

void ForgetLastFoundPath() {
  gLastFoundPath = &gNoPath;
  // Found again, as FindArt finds the last art without looking it up.
  gLastFoundArt = nullptr;
}

tl::ArtObject* LookUpArt(tl::ArtHandle art) {
  if (art == nullptr || !Known(art)) return nullptr;
  gLastFoundArt = art;
  if (HoldsSegments(art->type) && !gInstrumented) gLastFoundPath = art;
  return art;
}

}  // namespace detail

}  // namespace host
