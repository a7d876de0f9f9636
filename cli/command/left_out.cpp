#include "command/left_out.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tl::cli {

namespace {

// Layers and --select options named at most; the rest are counted.
constexpr std::size_t kMostNames = 6;

// The shapes left out for one reason: how many, and the labels of the
// layers that leave them out (when every one of them is a layer).
struct Reason {
  std::size_t shapes = 0;
  std::vector<std::string> layers;
  bool all_layers = true;
};

struct Tally {
  Reason hidden;
  Reason locked;
  std::vector<std::string> reach;  // what --select names to reach them, each once
  std::size_t unreachable = 0;     // shapes with no id or layer to be named by
};

void AddOnce(std::vector<std::string>& list, const std::string& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// `layer`: the label of the innermost layer around the node, if any;
// `cause`: the outermost node around it (or it) that is left out.
void Gather(const svg::ArtNode& node, std::string_view layer, const svg::ArtNode* cause, const svg::Drawing& drawing,
            Tally& tally) {
  if (cause == nullptr && node.left_out != svg::LeftOut::kNo) cause = &node;
  if (node.kind != svg::ArtKind::kGroup) {  // a path, or a compound path counted once
    if (cause == nullptr) return;
    Reason& reason = node.left_out == svg::LeftOut::kLocked ? tally.locked : tally.hidden;
    ++reason.shapes;
    const std::string cause_layer(cause->layer());
    if (cause_layer.empty()) reason.all_layers = false;
    else AddOnce(reason.layers, cause_layer);
    // The layer that leaves it out, else the layer it lies in, else the
    // element that leaves it out, by its id: each brings all inside it.
    const std::string reach = !cause_layer.empty() ? "layer:" + cause_layer
                              : !layer.empty()      ? "layer:" + std::string(layer)
                                                    : std::string(drawing.IdOf(*cause));
    if (reach.empty()) ++tally.unreachable;
    else AddOnce(tally.reach, reach);
    return;
  }
  const std::string_view inner = node.layer().empty() ? layer : node.layer();
  for (const svg::ArtNode& child : node.children) Gather(child, inner, cause, drawing, tally);
}

// "A", "B" and 3 more
std::string List(const std::vector<std::string>& names) {
  std::string text;
  const std::size_t shown = std::min(names.size(), kMostNames);
  for (std::size_t i = 0; i < shown; ++i) {
    const bool last = i + 1 == shown && names.size() <= kMostNames;
    text += (i == 0 ? "" : last ? " and " : ", ") + fmt::format("\"{}\"", names[i]);
  }
  if (names.size() > kMostNames) text += fmt::format(" and {} more", names.size() - kMostNames);
  return text;
}

std::string Why(const Reason& reason, bool locked) {
  if (reason.all_layers)
    return fmt::format("in the {} layer{} {}", locked ? "locked" : "hidden", reason.layers.size() == 1 ? "" : "s",
                       List(reason.layers));
  return locked ? "locked" : "hidden (display:none)";
}

// The word as a shell reads it back: quoted when it holds anything else
// than letters, digits and a few harmless marks.
std::string ShellWord(const std::string& word) {
  constexpr std::string_view kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.:/=+,@%";
  if (!word.empty() && word.find_first_not_of(kPlain) == std::string::npos) return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Said of `shapes` that neither an id nor a layer reaches.
std::string NothingToNameBy(std::size_t shapes) {
  return shapes == 1 ? "has no id or layer to select it by" : "have no id or layer to select them by";
}

}  // namespace

std::string LeftOutSentence(const svg::Drawing& drawing) {
  Tally tally;
  Gather(drawing.root(), {}, nullptr, drawing, tally);
  const std::size_t total = tally.hidden.shapes + tally.locked.shapes;
  if (total == 0) return "";
  const bool one = total == 1;
  std::string text = fmt::format("{} shape{} {} left out of the selection", total, one ? "" : "s", one ? "was" : "were");
  if (tally.hidden.shapes == 0 || tally.locked.shapes == 0) {
    const bool locked = tally.locked.shapes > 0;
    text += fmt::format(" because {} {}", one ? "it is" : "they are", Why(locked ? tally.locked : tally.hidden, locked));
  } else {
    text += fmt::format(": {} {} and {} {}", tally.locked.shapes, Why(tally.locked, true), tally.hidden.shapes,
                        Why(tally.hidden, false));
  }
  if (tally.reach.empty()) return text + fmt::format("; {} {}", one ? "it" : "they", NothingToNameBy(total));
  text += fmt::format("; to straighten {0}, select {0} by name:", one ? "it" : "them");
  for (std::size_t i = 0; i < tally.reach.size() && i < kMostNames; ++i) text += " --select " + ShellWord(tally.reach[i]);
  if (tally.reach.size() > kMostNames) text += fmt::format(" (and {} more)", tally.reach.size() - kMostNames);
  if (tally.unreachable > 0) text += fmt::format(" ({} {})", tally.unreachable, NothingToNameBy(tally.unreachable));
  return text;
}

}  // namespace tl::cli
