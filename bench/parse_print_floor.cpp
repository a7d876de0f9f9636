// parse_print_floor: the least any tool must do to straighten the paths of an
// SVG file, and nothing more. It reads the file with pugixml, reads the data
// of every <path> into 32-bit floats with the SVG layer's path reader, prints
// it back with the SVG layer's printer (absolute commands, shortest float
// text), and writes the file. No plug-in, no host, no transforms, no shapes.
// The command benchmarks time `tidyline` against this.
//
//   parse_print_floor INPUT.svg OUTPUT.svg
#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "svg/path_data.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "parse_print_floor: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(stderr, "Usage: parse_print_floor INPUT.svg OUTPUT.svg\n");
    return argc == 2 ? 0 : 2;
  }
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_file(argv[1], pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) return Fail(std::string(argv[1]) + ": " + parsed.description());

  std::vector<tl::svg::Subpath> subpaths;
  tl::svg::ParseError error;
  std::string text;
  std::size_t paths = 0;
  std::size_t segments = 0;
  // Every element in document order, without recursion.
  for (pugi::xml_node node = document.first_child(); node;) {
    pugi::xml_attribute data = node.attribute("d");
    if (node.type() == pugi::node_element && std::strcmp(node.name(), "path") == 0 && data) {
      if (!tl::svg::ParsePathData(data.value(), subpaths, error)) {
        return Fail(std::string(argv[1]) + ": path data at byte " + std::to_string(error.offset) + ": expected " +
                    error.expected);
      }
      text.clear();
      if (!tl::svg::PrintPathData(subpaths, text)) return Fail("a coordinate is not finite");
      data.set_value(text.c_str());
      ++paths;
      for (const tl::svg::Subpath& subpath : subpaths) segments += subpath.segments.size();
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    if (node) node = node.next_sibling();
  }
  if (!document.save_file(argv[2], "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8))
    return Fail(std::string("cannot write ") + argv[2]);
  std::fprintf(stderr, "parse_print_floor: %zu paths, %zu segments\n", paths, segments);
  return 0;
}
