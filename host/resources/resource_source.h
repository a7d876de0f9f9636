// Where a plug-in's resource bytes come from. Natively that is the .res file
// compiled beside the library; on Windows it is the library itself, through
// FindResource and LoadResource. The parsers only ever see the bytes.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "host/resources/byte_reader.h"
#include "host/resources/res_file.h"

namespace host {

class ResourceSource {
 public:
  virtual ~ResourceSource() = default;
  /// The data of resource (type, name): in `language` if there is one, else
  /// in the first language found. The view lives as long as the source.
  virtual std::optional<Bytes> Find(const NameOrId& type, const NameOrId& name,
                                    std::uint16_t language = kLanguageEnglishUs) const = 0;
};

/// Resources parsed from the bytes of a .res file.
class ResFileSource final : public ResourceSource {
 public:
  explicit ResFileSource(std::vector<ResourceEntry> entries) : entries_(std::move(entries)) {}
  /// Parses `file`; throws ResourceError when it is malformed.
  static std::unique_ptr<ResFileSource> FromBytes(Bytes file);
  /// Reads and parses the file; throws ResourceError naming the path when it
  /// cannot be read or is malformed.
  static std::unique_ptr<ResFileSource> FromFile(const std::filesystem::path& path);

  std::optional<Bytes> Find(const NameOrId& type, const NameOrId& name,
                            std::uint16_t language = kLanguageEnglishUs) const override;
  const std::vector<ResourceEntry>& Entries() const { return entries_; }

 private:
  std::vector<ResourceEntry> entries_;
};

#ifdef _WIN32
/// Resources of a loaded module (an HMODULE, passed as void* to keep
/// <windows.h> out of this header). The module must outlive the source.
class ModuleSource final : public ResourceSource {
 public:
  explicit ModuleSource(void* module) : module_(module) {}
  std::optional<Bytes> Find(const NameOrId& type, const NameOrId& name,
                            std::uint16_t language = kLanguageEnglishUs) const override;
  /// The module (HMODULE) the resources are read from.
  void* Module() const { return module_; }

 private:
  void* module_;
};
#endif

/// The resources beside a native plug-in library: same path, extension .res.
std::filesystem::path ResourcePathFor(const std::filesystem::path& library);

}  // namespace host
