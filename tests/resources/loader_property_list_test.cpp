// The loader recognises a plug-in by its property list: it loads the library
// only for kind "SPEA" and interface version 2, calls the function the "wx86"
// property names, and otherwise refuses with a sentence saying what it found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "host/core/reset.h"
#include "host/loader/plugin.h"
#include "host/loader/plugin_object.h"
#include "host/resources/resource_source.h"
#include "tests/support/plugin_test.h"

namespace {

namespace fs = std::filesystem;
using ByteVector = std::vector<std::uint8_t>;

ByteVector ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return ByteVector((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Where the property list's data starts inside the .res file: its 10-byte
// header followed by the first property's vendor and key.
std::size_t PropertyListOffset(const ByteVector& file) {
  static const std::uint8_t head[] = {1, 0, 0, 0, 0, 0, 3, 0, 0, 0, 'E', 'B', 'D', 'A', 'd', 'n', 'i', 'k'};
  const auto found = std::search(file.begin(), file.end(), std::begin(head), std::end(head));
  return found == file.end() ? file.size() : static_cast<std::size_t>(found - file.begin());
}

struct Change {
  const char* name;
  // Bytes written at `at` from the start of the property list's data; a
  // negative `at` counts from the start of the "PIPL" type name in the header.
  int at;
  std::string bytes;
  const char* refusal;
};

// Offsets within the 78-byte list: kind's data at 26, ivrs's at 46, the
// entry point's name at 66; kind's data length at 22.
const Change kChanges[] = {
    {"another kind", 26, "MFB8", "the plug-in's kind is \"8BFM\", not \"SPEA\""},
    {"another interface version", 46, std::string("\3\0\0\0", 4), "the plug-in's interface version is 3, not 2"},
    {"entry point named by wx86", 66, std::string("OtherMain\0\0\0", 12), "no entry point OtherMain"},
    {"no entry point name", 66, std::string(12, '\0'), "names no entry point"},
    {"a length past the end", 22, std::string("\xFF\0\0\0", 4), "property 1 data (\"kind\") needs 255 bytes"},
    {"no property list", -1, "X", "it has no plug-in property list (resource \"PIPL\" 16000), so it is not a plug-in"},
};

class PropertyListCheck : public testing::Test {
 protected:
  void SetUp() override {
    host::ResetHost();
    std::random_device random;
    folder = fs::temp_directory_path() / ("tidyline-pipl-" + std::to_string(random()));
    fs::create_directories(folder);
    library = folder / tidyline_test::PluginLibrary().filename();
    fs::copy_file(tidyline_test::PluginLibrary(), library);
    resources = ReadFile(host::ResourcePathFor(tidyline_test::PluginLibrary()));
    ASSERT_LT(PropertyListOffset(resources), resources.size());
  }
  void TearDown() override {
    plugin.Close();
    fs::remove_all(folder);
    host::ResetHost();
  }

  void WriteResources(const ByteVector& bytes) const {
    std::ofstream out(host::ResourcePathFor(library), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  fs::path folder;
  fs::path library;
  ByteVector resources;
  host::Plugin plugin;
};

TEST_F(PropertyListCheck, AnUnchangedListLoadsThePluginThroughItsNamedEntryPoint) {
  WriteResources(resources);
  ASSERT_EQ(plugin.Load(library), "");
  EXPECT_EQ(plugin.EntryPointName(), "PluginMain");
  EXPECT_EQ(plugin.Send("AI Menu", "AI Update"), tl::kNoError);
}

TEST_F(PropertyListCheck, AListThatDoesNotDescribeALoadablePluginIsRefused) {
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.name);
    ByteVector changed = resources;
    std::size_t at = 0;
    if (change.at >= 0) {
      at = PropertyListOffset(changed) + static_cast<std::size_t>(change.at);
    } else {
      // The last letter of the type name, UTF-16 "PIPL" in the entry's header.
      static const std::uint8_t name[] = {'P', 0, 'I', 0, 'P', 0, 'L', 0};
      const auto found = std::search(changed.begin(), changed.end(), std::begin(name), std::end(name));
      ASSERT_NE(found, changed.end());
      at = static_cast<std::size_t>(found - changed.begin()) + 6;
    }
    ASSERT_LE(at + change.bytes.size(), changed.size());
    std::memcpy(changed.data() + at, change.bytes.data(), change.bytes.size());
    WriteResources(changed);

    const std::string error = plugin.Load(library);
    EXPECT_NE(error.find(change.refusal), std::string::npos) << error;
    EXPECT_NE(error.find(library.string()), std::string::npos) << "names the library: " << error;
    EXPECT_FALSE(plugin.IsLoaded());
    EXPECT_EQ(host::PluginResourcesOf(plugin.Ref()), nullptr);
    plugin.Close();
  }
}

}  // namespace
