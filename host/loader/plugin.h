// One plug-in as the host drives it: the library opened and its entry point
// found, the life-cycle and filter messages built and sent as a real host
// sends them, the globals slot kept between messages, each filter's
// parameters kept between "AI Get Parameters" and "AI Go".
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/loader/plugin_object.h"
#include "tidyline/message.h"

namespace host {

/// The code a message answers when the plug-in is not loaded and cannot be.
inline constexpr tl::ResultCode kPluginNotLoaded = tl::FourChar("!Lib");

struct SentMessage {
  std::string caller;
  std::string selector;
  tl::ResultCode result;  // what PluginMain answered
  int depth;              // 1 for a message from the host, 2 for one sent while another was inside, ...
};

class Plugin {
 public:
  Plugin();
  ~Plugin();  // closes the library without sending anything
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  /// Opens the library, reads its resources (found through Ref() from then
  /// on) and finds its entry point; sends nothing. Starts a new
  /// session: no globals, parameters or messages from an earlier one. Returns
  /// an empty string or the reason it failed.
  std::string Load(const std::filesystem::path& library);

  /// "SP Interface" messages.
  tl::ResultCode Startup();
  tl::ResultCode About();
  /// Sends "Shutdown", then disposes of every parameters handle the host kept.
  tl::ResultCode Shutdown();

  /// "AI Filter" messages for an installed filter, carrying the parameters
  /// handle the host keeps for it (null until the plug-in makes one).
  tl::ResultCode GetParameters(tl::FilterHandle filter);
  tl::ResultCode Go(tl::FilterHandle filter);

  /// A message with the first four fields filled.
  tl::HostMessage NewMessage();
  /// Sends any message. The globals slot is kept from what the plug-in leaves
  /// in it. Between Unload() and Reload() the library is loaded again first,
  /// as a host does when it has a message for an unloaded plug-in.
  tl::ResultCode Send(const char* caller, const char* selector, tl::HostMessage& message);
  tl::ResultCode Send(const char* caller, const char* selector);

  /// Sends "SP Access" / "Unload" and closes the library, so that everything
  /// but the globals block is lost. Refused while a message is inside the
  /// plug-in. Returns an empty string or the reason, also when the library is
  /// still mapped after it was closed.
  std::string Unload();
  /// Opens the library again and sends "SP Access" / "Reload".
  std::string Reload();
  /// Closes the library without sending anything (as the destructor does).
  void Close();

  bool IsLoaded() const { return record_->module != nullptr; }
  tl::PluginRef Ref() const { return record_.get(); }
  const std::string& EntryPointName() const { return entryName_; }
  /// What the host holds in the globals slot between messages.
  void* GlobalsSlot() const { return globals_; }
  /// The parameters handle kept for `filter`, or null.
  tl::MemoryHandle Parameters(tl::FilterHandle filter) const;
  /// Every message sent in this session, in the order they were sent; a
  /// message's result is filled in when it returns.
  const std::vector<SentMessage>& Messages() const { return messages_; }
  /// Messages inside the plug-in right now.
  int Depth() const { return depth_; }

 private:
  std::string Open();
  void ForgetResources();
  tl::ResultCode SendFilter(const char* selector, tl::FilterHandle filter);

  std::unique_ptr<tl::PluginObject> record_;
  tl::PluginMainProc entry_ = nullptr;
  std::string entryName_;
  bool unloaded_ = false;  // between Unload() and Reload()
  void* globals_ = nullptr;
  std::map<tl::FilterHandle, tl::MemoryHandle> parameters_;
  std::vector<SentMessage> messages_;
  int depth_ = 0;
};

}  // namespace host
