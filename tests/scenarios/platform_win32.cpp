/*
 * Win32 build's platform functions, holding the dialog windows and their checker in file-level
 * globals. InstallWindowSystem creates both, has the windows report to the checker and hands them
 * to the host; the other functions dereference those globals, so it must run first.
 * BeginWindowScenario clears both problem lists and marks how many pictures exist, so
 * WindowPictures returns only the current scenario's.
 */
#include <windows.h>

#include <memory>

#include "host/dialogs/dialog_windows.h"
#include "host/dialogs/win32/win32_dialogs.h"
#include "host/loader/plugin_object.h"
#include "host/resources/byte_reader.h"
#include "tests/scenarios/dialog_checks_win32.h"
#include "tests/scenarios/platform.h"

namespace scenarios {

namespace {

std::shared_ptr<host::Win32DialogWindows> gWindows;
std::unique_ptr<DialogChecks> gChecks;
std::filesystem::path gPictures;
// Index into the checker's ever-growing picture list where the current scenario's pictures begin.
std::size_t gFirstPicture = 0;

}  // namespace

const char* PlatformName() { return "windows"; }

void InstallWindowSystem(const std::filesystem::path& pictures) {
  gWindows = std::make_shared<host::Win32DialogWindows>();
  gChecks = std::make_unique<DialogChecks>(*gWindows);
  gWindows->Watch(gChecks.get());
  gPictures = pictures;
  host::SetDialogWindows(gWindows);
}

void BeginWindowScenario(const std::string& scenario) {
  gWindows->ClearProblems();
  gChecks->ClearProblems();
  gChecks->SavePictures(gPictures, scenario);
  gFirstPicture = gChecks->Pictures().size();
}

std::vector<std::string> WindowProblems() {
  std::vector<std::string> problems = gWindows->Problems();
  // Problems found by the window system come first, then the checker's.
  problems.insert(problems.end(), gChecks->Problems().begin(), gChecks->Problems().end());
  return problems;
}

std::vector<std::filesystem::path> WindowPictures() {
  const auto& all = gChecks->Pictures();
  return {all.begin() + static_cast<std::ptrdiff_t>(gFirstPicture), all.end()};
}

std::string CompareWithSystemString(const host::Plugin& plugin, std::uint16_t id, const std::string& hostText) {
  const auto module = static_cast<HMODULE>(plugin.Ref()->module);
  // With no buffer, LoadString hands out the entry in place and its length.
  const wchar_t* text = nullptr;
  // The text points into the module's resources and is read for exactly `length` characters; zero
  // means no such string, which compares as empty.
  const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
  const std::string system =
      length > 0 && text != nullptr ? host::Utf16ToUtf8(std::u16string(text, text + length)) : std::string{};
  if (system == hostText) return {};
  return "LoadString reads string " + std::to_string(id) + " as \"" + system + "\", the host as \"" + hostText +
         "\"";
}

}  // namespace scenarios
