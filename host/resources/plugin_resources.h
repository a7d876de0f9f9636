// One loaded plug-in's resources, read through its ResourceSource: string
// table entries by string id, dialog templates, bitmaps, the property list and
// the version block. Parsed string blocks are kept; everything else is parsed
// on each request (the host asks for a template once per dialog).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/resources/bitmap.h"
#include "host/resources/dialog_template.h"
#include "host/resources/plugin_properties.h"
#include "host/resources/resource_source.h"
#include "host/resources/string_table.h"
#include "host/resources/version_info.h"

namespace host {

class PluginResources {
 public:
  explicit PluginResources(std::shared_ptr<const ResourceSource> source) : source_(std::move(source)) {}

  /// String `id` of the string tables: nullopt when its block is absent; ""
  /// for an empty entry of a present block. Throws ResourceError when the
  /// block is malformed.
  std::optional<std::string> String(std::uint16_t id) const;

  /// The resources below throw ResourceError when absent or malformed; the
  /// message names the resource ("dialog template 16100 ...").
  DialogTemplate Dialog(std::uint16_t id) const;
  Bitmap Picture(std::uint16_t id) const;
  PropertyList Properties() const;
  VersionInfo Version() const;

  /// The raw bytes of any resource, or nullopt.
  std::optional<Bytes> Raw(const NameOrId& type, const NameOrId& name) const;

  const ResourceSource& Source() const { return *source_; }

 private:
  Bytes Require(const NameOrId& type, const NameOrId& name, const char* what) const;

  std::shared_ptr<const ResourceSource> source_;
  mutable std::map<std::uint16_t, std::optional<StringBlock>> blocks_;
};

}  // namespace host
