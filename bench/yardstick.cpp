// yardstick: the simplest program that does the command's job on one file.
// pugixml loads the file; every <path>'s data is read with std::from_chars,
// each segment (curve or line, absolute or relative) becomes an absolute L to
// its end point, printed with std::to_chars; pugixml saves the file. No host,
// no plug-in, no transforms, no shapes. The command is timed against this.
//
//   yardstick INPUT.svg OUTPUT.svg
#include <pugixml.hpp>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Data of one path, its curves collapsed: "M x y L x y ... Z".
void Collapse(const char* p, std::string& out) {
  // Numbers each command takes, and which of them is the end point's x (-1: H, -2: V).
  auto shape = [](char upper, int& count, int& end) {
    const char* letters = "MLHVCSQTAZ";
    static const int counts[] = {2, 2, 1, 1, 6, 4, 4, 2, 7, 0};
    static const int ends[] = {0, 0, -1, -2, 4, 2, 2, 0, 5, 0};
    const int i = static_cast<int>(std::strchr(letters, upper) - letters);
    count = counts[i], end = ends[i];
  };
  const char* last = p + std::strlen(p);
  float x = 0, y = 0, start_x = 0, start_y = 0, v[7];
  char command = 0, buffer[64];
  out.clear();
  for (;;) {
    while (p != last && (std::isspace(static_cast<unsigned char>(*p)) || *p == ',')) ++p;
    if (p == last) return;
    if (std::isalpha(static_cast<unsigned char>(*p))) command = *p++;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
    if (upper == 'Z') {
      out += " Z";
      x = start_x, y = start_y, command = 0;
      continue;
    }
    if (upper == 0 || !std::strchr("MLHVCSQTA", upper)) return;
    int count = 0, end = 0;
    shape(upper, count, end);
    for (int i = 0; i < count; ++i) {
      while (p != last && (std::isspace(static_cast<unsigned char>(*p)) || *p == ',')) ++p;
      auto [next, ec] = std::from_chars(p, last, v[i]);
      if (ec != std::errc()) return;
      p = next;
    }
    const bool relative = command != upper;
    const float nx = end == -2 ? x : v[end < 0 ? 0 : end] + (relative ? x : 0);
    const float ny = end == -1 ? y : v[end < 0 ? 0 : end + 1] + (relative ? y : 0);
    x = nx, y = ny;
    if (!out.empty()) out += ' ';
    out += upper == 'M' ? 'M' : 'L';
    char* q = std::to_chars(buffer, buffer + 32, x).ptr;
    *q++ = ' ';
    q = std::to_chars(q, buffer + 64, y).ptr;
    out.append(buffer, q);
    if (upper == 'M') start_x = x, start_y = y, command = relative ? 'l' : 'L';
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return std::fprintf(stderr, "usage: yardstick INPUT.svg OUTPUT.svg\n"), 2;
  pugi::xml_document document;
  if (!document.load_file(argv[1])) return std::fprintf(stderr, "yardstick: cannot read %s\n", argv[1]), 1;
  std::string text;
  for (pugi::xpath_node found : document.select_nodes("//path[@d]")) {
    pugi::xml_attribute data = found.node().attribute("d");
    Collapse(data.value(), text);
    data.set_value(text.c_str(), text.size());
  }
  if (!document.save_file(argv[2], "", pugi::format_raw)) return std::fprintf(stderr, "yardstick: cannot write\n"), 1;
  return 0;
}
