// Whole documents from arbitrary bytes. Never crashes; a document that reads
// comes back byte for byte when nothing changed, and still reads after every
// path has been straightened and tagged.
#include <cstdint>
#include <string>

#include "svg/drawing.h"

namespace {

void Straighten(tl::svg::Drawing& drawing, tl::svg::ArtNode& node) {
  for (auto& s : node.segments) {
    s.in = s.out = s.anchor;
    s.anchor.y += 0.25f;
  }
  drawing.SetTag(node, "0.5236");
  for (auto& child : node.children) Straighten(drawing, child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tl::svg;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  LoadError error;
  std::unique_ptr<Drawing> drawing = Drawing::Read(bytes, &error);
  if (!drawing) return 0;
  std::vector<Warning> problems;
  if (drawing->Write(&problems) != bytes) __builtin_trap();
  drawing->SelectAll();
  Straighten(*drawing, drawing->root());
  std::string changed = drawing->Write(&problems);
  if (!Drawing::Read(changed, &error)) __builtin_trap();
  return 0;
}
