// Helpers of the drawing's tests: a drawing read from text, its path nodes,
// anchors moved as a run moves them, and the text it writes back.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "svg/drawing.h"

namespace tl::svg::drawing_test {

inline std::unique_ptr<Drawing> Load(const std::string& text) {
  LoadError error;
  auto drawing = Drawing::Read(text, &error);
  EXPECT_NE(drawing, nullptr) << error.where.line << ":" << error.where.column << " " << error.message;
  return drawing;
}

inline std::string Wrap(const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">" + body + "</svg>";
}

// Every path node, in document order.
inline std::vector<ArtNode*> Paths(ArtNode& node) {
  std::vector<ArtNode*> out;
  if (node.kind == ArtKind::kPath) out.push_back(&node);
  for (ArtNode& child : node.children) {
    auto more = Paths(child);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

// Collapses every direction point onto its anchor, as the run does.
inline void Straighten(ArtNode& path) {
  for (SegmentRecord& s : path.segments) s.in = s.out = s.anchor;
}

// Moves anchor `index` with its direction points.
inline void Move(ArtNode& path, std::size_t index, float x, float y) {
  if (index >= path.segments.size()) throw std::out_of_range("no such anchor");
  SegmentRecord& s = path.segments[index];
  s.anchor = s.in = s.out = {x, y};
}

inline std::string WriteClean(const Drawing& drawing) {
  std::vector<Warning> problems;
  std::string out = drawing.Write(&problems);
  for (const Warning& w : problems) ADD_FAILURE() << w.element << ": " << w.message;
  return out;
}

inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace tl::svg::drawing_test
