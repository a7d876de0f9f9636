// The loader: opening the library, sending messages, unloading and reloading
// it between messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "host/core/trace.h"
#include "host/loader/library.h"
#include "host/loader/plugin.h"
#include "host/loader/plugin_object.h"
#include "host/resources/resource_source.h"
#include "tests/support/plugin_test.h"

namespace {

namespace fs = std::filesystem;
using host::Suite;
using tidyline_test::PluginTest;

// A path that does not exist: the error names the path, nothing is loaded, and a later Startup
// answers kPluginNotLoaded rather than calling into anything.
TEST(Loader, MissingLibraryIsAClearError) {
  host::Plugin plugin;
  const std::string error = plugin.Load("/nonexistent/Tidyline.so");
  EXPECT_NE(error.find("/nonexistent/Tidyline.so"), std::string::npos) << error;
  EXPECT_FALSE(plugin.IsLoaded());
  EXPECT_EQ(plugin.Startup(), host::kPluginNotLoaded);
}

// TIDYLINE_USER32_PATH is a real shared library with no resource file beside it, so Load fails on
// the resources and leaves no resources reachable through the plug-in's reference.
TEST(Loader, LibraryWithoutResourcesIsRefused) {
  host::Plugin plugin;
  const std::string error = plugin.Load(TIDYLINE_USER32_PATH);
  EXPECT_NE(error.find("cannot read the resources"), std::string::npos) << error;
  EXPECT_FALSE(plugin.IsLoaded());
  EXPECT_EQ(host::PluginResourcesOf(plugin.Ref()), nullptr);
}

TEST(Loader, LibraryWithoutTheEntryPointIsRefused) {
  // A library that is no plug-in, given the plug-in's resources.
  std::random_device random;
  // The random suffix keeps repeated or parallel runs from sharing a folder.
  const fs::path folder = fs::temp_directory_path() / ("tidyline-loader-" + std::to_string(random()));
  fs::create_directories(folder);
  fs::copy_file(TIDYLINE_USER32_PATH, folder / "NotAPlugin.so");
  // The plug-in's resource file is copied under the name ResourcePathFor gives the new library, so
  // Load gets past the resources and fails only on the missing PluginMain.
  fs::copy_file(host::ResourcePathFor(tidyline_test::PluginLibrary()), folder / "NotAPlugin.res");
  host::Plugin plugin;
  const std::string error = plugin.Load(folder / "NotAPlugin.so");
  // The folder is removed before the checks, so the cleanup does not depend on their outcome.
  fs::remove_all(folder);
  EXPECT_NE(error.find("no entry point PluginMain"), std::string::npos) << error;
  EXPECT_FALSE(plugin.IsLoaded());
  EXPECT_EQ(host::PluginResourcesOf(plugin.Ref()), nullptr);
}

class LoadedPlugin : public PluginTest {};

// PluginResourcesOf answers through the reference only while the library is open: null after
// Unload or Close, and the reference's own resources object again after Reload.
TEST_F(LoadedPlugin, ResourcesAreFoundThroughTheReferenceWhileTheLibraryIsOpen) {
  EXPECT_EQ(plugin.Ref()->library, tidyline_test::PluginLibrary());
  EXPECT_EQ(plugin.EntryPointName(), "PluginMain");
  ASSERT_NE(plugin.Ref()->resources, nullptr);
  EXPECT_EQ(host::PluginResourcesOf(plugin.Ref()), plugin.Ref()->resources.get());
  ASSERT_EQ(plugin.Unload(), "");
  EXPECT_EQ(host::PluginResourcesOf(plugin.Ref()), nullptr);
  ASSERT_EQ(plugin.Reload(), "");
  ASSERT_NE(plugin.Ref()->resources, nullptr);
  EXPECT_EQ(host::PluginResourcesOf(plugin.Ref()), plugin.Ref()->resources.get());
  plugin.Close();
  EXPECT_EQ(host::PluginResourcesOf(plugin.Ref()), nullptr);

  // A reference is known for as long as its record lives, and never after.
  const tl::PluginRef gone = [] {
    // `other` is destroyed when the lambda returns, so `gone` is a reference whose record no
    // longer lives; null is never a known reference either.
    host::Plugin other;
    EXPECT_NE(host::FindPluginObject(other.Ref()), nullptr);
    return other.Ref();
  }();
  EXPECT_EQ(host::FindPluginObject(gone), nullptr);
  EXPECT_EQ(host::FindPluginObject(nullptr), nullptr);
}

TEST_F(LoadedPlugin, UnloadReallyClosesTheLibraryAndReloadOpensIt) {
  // IsLibraryMapped looks at what the process has mapped, so these checks show that Unload closed
  // the library and Reload opened it again, not merely that the plug-in object forgot it.
  ASSERT_TRUE(host::IsLibraryMapped(tidyline_test::PluginLibrary()));
  ASSERT_EQ(plugin.Unload(), "");
  EXPECT_FALSE(plugin.IsLoaded());
  EXPECT_FALSE(host::IsLibraryMapped(tidyline_test::PluginLibrary()));
  ASSERT_EQ(plugin.Reload(), "");
  EXPECT_TRUE(host::IsLibraryMapped(tidyline_test::PluginLibrary()));
  // Unload and Reload are logged as messages of their own, and a second Reload while loaded
  // returns an error.
  ASSERT_EQ(plugin.Messages().size(), 2u);
  EXPECT_EQ(plugin.Messages()[0].selector, "Unload");
  EXPECT_EQ(plugin.Messages()[1].selector, "Reload");
  EXPECT_NE(plugin.Reload(), "") << "already loaded";
}

// Held open by someone else, the library keeps its module state through the
// unload: the unload says so rather than pass for a real one.
TEST_F(LoadedPlugin, AnUnloadThatLeavesTheLibraryMappedSaysSo) {
  std::string error;
  // This extra open of the same library keeps it mapped through the plug-in's Unload; once it is
  // closed with CloseLibrary the mapping goes, and Reload works again.
  const host::LibraryHandle extra = host::OpenLibrary(tidyline_test::PluginLibrary(), &error);
  ASSERT_NE(extra, nullptr) << error;
  EXPECT_EQ(plugin.Unload(), "the library stayed mapped after it was closed");
  EXPECT_EQ(host::CloseLibrary(extra), "");
  EXPECT_FALSE(host::IsLibraryMapped(tidyline_test::PluginLibrary()));
  EXPECT_EQ(plugin.Reload(), "");
}

TEST_F(LoadedPlugin, MessageToAnUnloadedPluginLoadsItFirst) {
  ASSERT_EQ(plugin.Unload(), "");
  // Send reloads the library first, so the log holds three entries: Unload, Reload, then the
  // message itself.
  EXPECT_EQ(plugin.Send("AI Menu", "AI Update"), tl::kNoError);
  EXPECT_TRUE(plugin.IsLoaded());
  ASSERT_EQ(plugin.Messages().size(), 3u);
  EXPECT_EQ(plugin.Messages()[1].selector, "Reload");
  EXPECT_EQ(plugin.Messages()[2].selector, "AI Update");
}

TEST_F(LoadedPlugin, UnloadIsRefusedWhileAMessageIsInside) {
  std::string refused;
  // The hook runs during a Basic suite call the plug-in makes while it handles AI Update, so
  // Unload is asked for with the message still inside; it must return an error and leave the
  // library loaded, and the message still succeeds.
  host::OnCall(Suite::kBasic, 2, 1, [&] { refused = plugin.Unload(); });
  EXPECT_EQ(plugin.Send("AI Menu", "AI Update"), tl::kNoError);
  EXPECT_NE(refused, "");
  EXPECT_TRUE(plugin.IsLoaded());
}

}  // namespace
