// Reading: the file parsed in place, the document surveyed (ids, stylesheets,
// animations, the DTD's entities), then walked into art by the Loader, and
// the file's bytes given back whole.
#include <algorithm>
#include <cstring>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>
#include <pugixml.hpp>

#include "svg/css.h"
#include "svg/drawing.h"
#include "svg/drawing_element.h"
#include "svg/in_place.h"
#include "svg/loader.h"
#include "svg/markup.h"
#include "svg/path_data_ahead.h"
#include "threads/second_core.h"
#include "svg/shapes.h"
#include "svg/xml_text.h"

namespace tl::svg {
namespace {

// Bytes of path data from which it is parsed ahead on a second thread.
constexpr std::size_t kParseAheadFrom = 64 * 1024;
// Bytes of file from which what parsing changed is found on a second thread.
constexpr std::size_t kRecordAsideFrom = 1024 * 1024;
// Elements holding paths from which their segments are filled in on two threads.
constexpr std::size_t kFillApartFrom = 1024;

// The art nodes that stand for an element holding paths: a path, or a
// compound path whose members are the paths.
void GatherElementNodes(ArtNode& node, std::size_t elements, std::vector<ArtNode*>& out) {
  if (node.element_index < elements && (node.kind == ArtKind::kPath || node.kind == ArtKind::kCompoundPath)) {
    out.push_back(&node);
    return;
  }
  for (ArtNode& child : node.children) GatherElementNodes(child, elements, out);
}

// A path's segments in document coordinates, from its subpath as read in
// its element's coordinates, appended to `records`, whose room was made for
// them: no record already there moves.
void FillPath(ElementSpace space, const Subpath& was, std::vector<SegmentRecord>& records, ArtNode& path) {
  const std::size_t at = records.size();
  if (records.capacity() - at < was.segments.size()) throw std::logic_error("no room set aside for a path's segments");
  if (space.transform == nullptr) {
    records.insert(records.end(), was.segments.begin(), was.segments.end());
  } else {
    for (const SegmentRecord& s : was.segments) records.push_back(Map(space.transform->forward, s));
  }
  path.segments = std::span<SegmentRecord>(records.data() + at, was.segments.size());
  path.closed = was.closed;
}

// Calls f(path, subpath) for each path node that stands for a subpath of the
// element of `node`: the node itself, or a compound path's members.
template <typename F>
void ForEachSubpathNode(ArtNode& node, F&& f) {
  if (node.kind == ArtKind::kPath) f(node, 0);
  for (std::size_t i = 0; i < node.children.size(); ++i)
    if (node.children[i].kind == ArtKind::kPath) f(node.children[i], i);
}

// How many segments the path nodes of `node` take: the first subpath of its
// element for a path, one subpath for each member of a compound path.
std::size_t SegmentsTaken(const ArtNode& node, const CompactSubpaths& user) {
  const std::size_t paths = node.kind == ArtKind::kPath ? 1 : node.children.size();
  std::size_t sub = 0, total = 0;
  user.ForEachSegmentCount([&](std::size_t segments) {
    if (sub++ < paths) total += segments;
  });
  return total;
}

// Each path's segments in document coordinates, from its element's as read:
// a path node, or the members of a compound path node, take their element's
// subpaths. Elements are independent of each other: a big drawing's are
// shared between two threads. Each thread's paths take their records side
// by side in one list with room for their number (counted first from the
// counts kept at the front of each element's), made by the reading thread,
// as the allocator is then the one every other record comes from; the
// thread that fills a list is the first to touch it, so both share that
// work too, and nothing is written twice. Each element is expanded once.
void FillPaths(const std::vector<ArtNode*>& nodes, const Drawing::State& state,
               std::vector<std::vector<SegmentRecord>>& lists) {
  const std::vector<Drawing::Element>& elements = state.elements;
  const bool apart = nodes.size() >= kFillApartFrom;
  const std::size_t half = apart ? nodes.size() / 2 : nodes.size();
  std::size_t totals[2] = {0, 0};
  for (std::size_t k = 0; k < nodes.size(); ++k)
    totals[k < half ? 0 : 1] += SegmentsTaken(*nodes[k], elements[nodes[k]->element_index].user);
  const std::size_t first = lists.size();
  lists.resize(first + (apart ? 2 : 1));
  for (std::size_t i = 0; first + i < lists.size(); ++i) lists[first + i].reserve(totals[i]);
  auto fill = [&nodes, &state](std::size_t from, std::size_t to, std::vector<SegmentRecord>& list) {
    // Filled as a list of this thread's own, put back at the end: the two
    // lists lie side by side, and growing one where it lies would take the
    // other thread's cache line from it on every path. Its records stay
    // where they are.
    std::vector<SegmentRecord> records = std::move(list);
    std::vector<Subpath> read;  // each element's in turn, in the same room
    for (std::size_t k = from; k < to; ++k) {
      ArtNode& node = *nodes[k];
      const Drawing::Element& e = state.elements[node.element_index];
      const ElementSpace space = SpaceOf(state, e);
      e.user.ExpandInto(read);
      ForEachSubpathNode(node, [&](ArtNode& path, std::size_t sub) {
        if (sub < read.size()) FillPath(space, read[sub], records, path);
      });
    }
    list = std::move(records);
  };
  threads::SecondCore helper([&](std::size_t) { fill(half, nodes.size(), lists[first + 1]); }, apart);
  if (!apart) {
    fill(0, nodes.size(), lists[first]);
    return;
  }
  helper.Start(0);
  fill(0, half, lists[first]);
  helper.Finish();
}

// The compound paths with members among the element nodes, by where their
// first member lies (Drawing::State::compounds).
void IndexCompounds(const std::vector<ArtNode*>& nodes, std::vector<std::pair<const ArtNode*, const ArtNode*>>& out) {
  for (const ArtNode* node : nodes) {
    if (node->kind == ArtKind::kCompoundPath && node->children.size() > 0)
      out.emplace_back(node->children.begin(), node);
  }
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });
}

// One walk over every element before the art is read: every id, also of
// elements that are not art, so that a selection can tell "no such id" from
// "names no path"; the stylesheets; the animations with what they target;
// room for every element that could be read as a path; and the data of every
// <path>, in the order of the file, to be parsed ahead.
void Survey(pugi::xml_node root, const char* buffer, Drawing::State& state, std::vector<PathDataAhead::Text>& texts) {
  std::size_t paths = 0;
  std::size_t attributes = 0;
  pugi::xml_node node = root;
  while (node) {
    if (node.type() == pugi::node_element) {
      const std::string_view name = LocalName(node.name());
      const bool drawn = name == "path" || IsShape(name);
      // One pass over its attributes: how many, and the first id and d.
      pugi::xml_attribute id, d;
      std::size_t count = 0;
      for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        ++count;
        const char* attribute = a.name();
        if (!id && std::strcmp(attribute, "id") == 0) id = a;
        if (!d && std::strcmp(attribute, "d") == 0) d = a;
      }
      if (drawn) {
        ++paths;
        attributes += count;
      }
      if (name == "path" && d) texts.push_back({d.value()});
      if (id) {
        std::string value;
        state.ids.push_back(DecodeAttribute(id.value(), value, &state.entities) ? value : std::string(id.value()));
      }
      if (name == "style") {
        for (pugi::xml_node text = node.first_child(); text; text = text.next_sibling()) {
          if (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata)
            ReadStylesheet(text.value(), state.stylesheet);
        }
      } else if (name == "animate" || name == "set") {
        Drawing::Animation animation;
        animation.attribute = node.attribute("attributeName").value();
        std::string_view href = node.attribute("href").value();
        if (href.empty()) href = node.attribute("xlink:href").value();
        if (href.starts_with("#")) {
          animation.target_id = std::string(href.substr(1));
        } else if (node.parent().type() == pugi::node_element) {
          animation.target_at = static_cast<std::size_t>(node.parent().name() - buffer);
        }
        state.animations.push_back(std::move(animation));
      }
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && node != root && !node.next_sibling()) node = node.parent();
    if (!node || node == root) break;
    node = node.next_sibling();
  }
  std::sort(state.ids.begin(), state.ids.end());
  state.elements.reserve(paths);
  state.attributes.reserve(attributes);
}

// Why a file is not read, and where in it.
struct Refusal {
  std::size_t offset;
  std::string message;
};

// Fills `error`, when asked for, with the refusal located in `text`, the
// file's bytes as they were.
std::unique_ptr<Drawing> Refuse(std::string_view text, Refusal refusal, LoadError* error) {
  if (error) {
    LineCounter lines(text);
    error->message = std::move(refusal.message);
    lines.Locate(refusal.offset, error->where.line, error->where.column);
  }
  return nullptr;
}

// What no XML document holds, found before parsing: UTF-16 or UTF-32 text,
// gzip-compressed data (the command unpacks an .svgz before it gets here,
// where it can), or a NUL byte; and a file too big to read.
std::optional<Refusal> Unreadable(std::string_view bytes) {
  if (bytes.size() >= kMaxFileBytes) return Refusal{0, std::string(kTooBigFile)};
  if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE") ||
      bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
    return Refusal{0, "the file is UTF-16 or UTF-32 encoded; only UTF-8 (or ASCII) SVG files are read"};
  }
  if (bytes.starts_with("\x1F\x8B"))
    return Refusal{0, "the file is gzip-compressed (an .svgz); decompress it first (gunzip -c FILE.svgz > FILE.svg)"};
  if (std::size_t nul = bytes.find('\0'); nul != std::string_view::npos)
    return Refusal{nul, "the file holds a NUL byte, which no XML document may contain"};
  return std::nullopt;
}

// Parses the file's own bytes in place, with every conversion off, so that
// names and values stay where they are in the text. Text that is only white
// space (the indentation between elements) makes no node: nothing reads it,
// and a drawing of many small elements would otherwise hold one more node
// per element.
std::optional<Refusal> ParseInPlace(std::string& text, pugi::xml_document& document) {
  const unsigned options =
      pugi::parse_full & ~(pugi::parse_escapes | pugi::parse_eol | pugi::parse_wconv_attribute);
  pugi::xml_parse_result result = document.load_buffer_inplace(text.data(), text.size(), options, pugi::encoding_utf8);
  if (result.status == pugi::status_no_document_element) return Refusal{0, "the file holds no XML element"};
  if (!result) {
    std::size_t offset = result.offset < 0 ? 0 : static_cast<std::size_t>(result.offset);
    return Refusal{offset, std::string("the file is not well-formed XML: ") + result.description()};
  }
  return std::nullopt;
}

// Declares the DTD's entities and surveys the parsed document, while what
// parsing overwrote in `text` is recorded from `copy`, which is then let go.
// A big file's record is made on a second thread: both only read the text.
void SurveyAndRecord(const pugi::xml_document& document, const std::string& text, std::string& copy,
                     Drawing::State& state, OverwrittenBytes& overwritten, std::vector<PathDataAhead::Text>& texts) {
  auto record = [&overwritten, &text, &copy] {
    overwritten.Record(text, copy);
    std::string().swap(copy);
  };
  std::future<void> recorded;
  if (threads::kSecondThreads && text.size() >= kRecordAsideFrom) {
    try {
      recorded = std::async(std::launch::async, record);
    } catch (const std::system_error&) {
      // No thread to be had: recorded below.
    }
  }
  for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
    if (node.type() == pugi::node_doctype) state.entities.Declare(node.value());
  }
  Survey(document.document_element(), text.data(), state, texts);
  if (recorded.valid()) recorded.get();
  else record();
}

// Walks the document into art. The data of its <path>s, when there is enough
// of it to pay for a second thread, is parsed ahead on one, which is stopped
// on return: it reads the parsed text.
bool LoadArt(pugi::xml_node root, const std::string& text, const OverwrittenBytes& overwritten,
             std::vector<PathDataAhead::Text> texts, Drawing::State& state, LoadError& error) {
  if (PathDataAhead::SpanOf(texts) < kParseAheadFrom) texts.clear();
  PathDataAhead ahead(std::move(texts), state.paths_as_read);
  Loader loader(state, text, overwritten, ahead);
  return loader.Root(root, &error);
}

// The refusal of a document whose entities nest or expand past their limits.
Refusal EntityBomb() {
  return {0, "the document's entities nest deeper than " + std::to_string(Entities::kMaxDepth) +
                 " or expand to more than " + std::to_string(Entities::kMaxExpansion >> 20) +
                 " MiB (an entity bomb?); the file is refused"};
}

// Places what the reader left alone at its line and column in the whole text.
void LocateWarnings(LineCounter& lines, std::vector<Warning>& warnings) {
  for (Warning& warning : warnings) {
    if (warning.where.line == 0 && warning.where.offset != Location::kNowhere)
      lines.Locate(warning.where.offset, warning.where.line, warning.where.column);
  }
}

}  // namespace

std::unique_ptr<Drawing> Drawing::Read(std::string bytes, LoadError* error) {
  if (std::optional<Refusal> refusal = Unreadable(bytes)) return Refuse(bytes, std::move(*refusal), error);
  std::string twin = bytes;
  return ReadReadable(std::move(bytes), std::move(twin), error);
}

std::unique_ptr<Drawing> Drawing::Read(std::string bytes, std::string twin, LoadError* error) {
  if (twin.size() != bytes.size()) throw std::invalid_argument("a drawing's twin holds other bytes than it");
  if (std::optional<Refusal> refusal = Unreadable(bytes)) return Refuse(bytes, std::move(*refusal), error);
  return ReadReadable(std::move(bytes), std::move(twin), error);
}

std::unique_ptr<Drawing> Drawing::ReadReadable(std::string bytes, std::string copy, LoadError* error) {
  std::unique_ptr<Drawing> drawing(new Drawing());
  State& state = *drawing->state_;
  state.original = std::move(bytes);
  // The file is parsed in its own bytes; the bytes the parser overwrites are
  // found in the copy, kept aside, and written back once the walk is done.
  std::string& text = state.original;
  pugi::xml_document document;
  if (std::optional<Refusal> refusal = ParseInPlace(text, document)) return Refuse(copy, std::move(*refusal), error);
  OverwrittenBytes overwritten;
  std::vector<PathDataAhead::Text> texts;
  SurveyAndRecord(document, text, copy, state, overwritten, texts);
  LoadError root_error;
  const bool read = LoadArt(document.document_element(), text, overwritten, std::move(texts), state, root_error);
  document.reset();
  overwritten.Restore(text);
  if (state.entities.exceeded()) return Refuse(text, EntityBomb(), error);

  // Lines are counted now that the text is whole again.
  LineCounter lines(text);
  if (!read) {
    if (error) {
      *error = root_error;
      if (error->where.offset != Location::kNowhere)
        lines.Locate(error->where.offset, error->where.line, error->where.column);
    }
    return nullptr;
  }
  LocateWarnings(lines, state.warnings);
  // The art tree is whole: its nodes stay where they are from now on.
  std::vector<ArtNode*> nodes;
  GatherElementNodes(state.root, state.elements.size(), nodes);
  FillPaths(nodes, state, state.segments);
  IndexCompounds(nodes, state.compounds);
  drawing->SelectAll();
  return drawing;
}

}  // namespace tl::svg
