#include "host/loader/plugin.h"

#include <system_error>

#include "host/loader/entry_point.h"
#include "host/resources/resource_error.h"
#include "host/suites/md_memory.h"
#include "host/suites/tables.h"

namespace host {

Plugin::Plugin() : record_{std::make_unique<tl::PluginObject>()} {}

Plugin::~Plugin() { Close(); }

std::string Plugin::Load(const std::filesystem::path& library) {
  if (IsLoaded()) return "a plug-in is already loaded: " + record_->library.string();
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(library, error);
  if (error) return library.string() + ": " + error.message();
  record_->library = absolute.lexically_normal();
  // A new session: nothing carries over from a plug-in loaded before.
  unloaded_ = false;
  globals_ = nullptr;
  parameters_.clear();
  messages_.clear();
  return Open();
}

std::string Plugin::Open() {
  std::string error;
  LibraryHandle module = OpenLibrary(record_->library, &error);
  if (module == nullptr) return "cannot open " + record_->library.string() + ": " + error;
  record_->module = module;
  try {
    record_->resources = std::make_shared<const PluginResources>(OpenResources(record_->library, module));
  } catch (const ResourceError& failure) {
    Close();
    return "cannot read the resources of " + record_->library.string() + ": " + failure.what();
  }
  const EntryPoint entry = ResolveEntryPoint(*record_);
  if (!entry.error.empty()) {
    Close();
    return record_->library.string() + ": " + entry.error;
  }
  entry_ = reinterpret_cast<tl::PluginMainProc>(FindSymbol(module, entry.name.c_str()));
  if (entry_ == nullptr) {
    Close();
    return record_->library.string() + ": no entry point " + entry.name;
  }
  entryName_ = entry.name;
  return {};
}

void Plugin::Close() {
  ForgetResources();
  if (record_->module != nullptr) CloseLibrary(record_->module);
  record_->module = nullptr;
  entry_ = nullptr;
}

void Plugin::ForgetResources() {
  // On Windows they are read from the library, so they go before it does.
  record_->resources.reset();
}

tl::HostMessage Plugin::NewMessage() {
  tl::HostMessage message{};
  message.plugin = Ref();
  message.globals = globals_;
  message.basic = &kBasicTable;
  return message;
}

tl::ResultCode Plugin::Send(const char* caller, const char* selector, tl::HostMessage& message) {
  if (!IsLoaded()) {
    if (!unloaded_ || !Reload().empty()) return kPluginNotLoaded;
    message.globals = globals_;
  }
  const std::size_t index = messages_.size();
  messages_.push_back({caller, selector, tl::kNoError, depth_ + 1});
  void* const sentGlobals = message.globals;
  ++depth_;
  const tl::ResultCode result = entry_(caller, selector, &message);
  --depth_;
  messages_[index].result = result;
  // Only what this message changed is kept: an outer message that ends after
  // a nested one must not put back the slot as it was when it started.
  if (message.globals != sentGlobals) globals_ = message.globals;
  return result;
}

tl::ResultCode Plugin::Send(const char* caller, const char* selector) {
  tl::HostMessage message = NewMessage();
  return Send(caller, selector, message);
}

tl::ResultCode Plugin::Startup() { return Send(tl::kCallerInterface, tl::kSelectorStartup); }

tl::ResultCode Plugin::About() { return Send(tl::kCallerInterface, tl::kSelectorAbout); }

tl::ResultCode Plugin::Shutdown() {
  const tl::ResultCode result = Send(tl::kCallerInterface, tl::kSelectorShutdown);
  for (const auto& [filter, parameters] : parameters_)
    if (parameters != nullptr) DisposeMemoryHandle(parameters);
  parameters_.clear();
  return result;
}

tl::ResultCode Plugin::SendFilter(const char* selector, tl::FilterHandle filter) {
  tl::HostMessage message = NewMessage();
  message.filter = filter;
  message.parameters = Parameters(filter);
  const tl::ResultCode result = Send(tl::kCallerFilter, selector, message);
  // Kept whatever the answer: a cancelled request may already have made the
  // handle, and the host disposes of it at shutdown.
  if (message.parameters != nullptr) parameters_[filter] = message.parameters;
  return result;
}

tl::ResultCode Plugin::GetParameters(tl::FilterHandle filter) {
  return SendFilter(tl::kSelectorGetParameters, filter);
}

tl::ResultCode Plugin::Go(tl::FilterHandle filter) { return SendFilter(tl::kSelectorGo, filter); }

std::string Plugin::Unload() {
  if (!IsLoaded()) return "the plug-in is not loaded";
  if (depth_ > 0) return "cannot unload the plug-in while a message is inside it";
  Send(tl::kCallerAccess, tl::kSelectorUnload);
  ForgetResources();
  const std::string error = CloseLibrary(record_->module);
  record_->module = nullptr;
  entry_ = nullptr;
  unloaded_ = true;
  if (!error.empty()) return error;
  // Only a library really gone loses its module state, which is what an
  // unload is for; one still mapped would let that state pass for globals.
  if (IsLibraryMapped(record_->library)) return "the library stayed mapped after it was closed";
  return {};
}

std::string Plugin::Reload() {
  if (IsLoaded()) return "the plug-in is already loaded";
  if (!unloaded_) return "the plug-in was never loaded";
  if (std::string error = Open(); !error.empty()) return error;
  unloaded_ = false;
  Send(tl::kCallerAccess, tl::kSelectorReload);
  return {};
}

tl::MemoryHandle Plugin::Parameters(tl::FilterHandle filter) const {
  const auto found = parameters_.find(filter);
  return found == parameters_.end() ? nullptr : found->second;
}

}  // namespace host
