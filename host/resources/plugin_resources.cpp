/*
 * Wraps a ResourceSource with typed access. Require and Raw fetch bytes. ParseNamed runs the
 * matching parser and puts "resource #id: " in front of any ResourceError it throws. String parses
 * whole string blocks and keeps them in blocks_, so each block is fetched from the source once per
 * object.
 */
#include "host/resources/plugin_resources.h"

#include <string>

namespace host {

namespace {

// Adds the resource's id to a parser's message: "resource #16100: dialog
// template: item 3 class needs ...".
template <typename Parse>
auto ParseNamed(Parse parse, Bytes data, std::uint16_t id) {
  // Only ResourceError is rewrapped; any other exception passes through unchanged.
  try {
    return parse(data);
  } catch (const ResourceError& error) {
    throw ResourceError("resource #" + std::to_string(id) + ": " + error.what());
  }
}

}  // namespace

std::optional<Bytes> PluginResources::Raw(const NameOrId& type, const NameOrId& name) const {
  return source_->Find(type, name);
}

Bytes PluginResources::Require(const NameOrId& type, const NameOrId& name, const char* what) const {
  const std::optional<Bytes> data = source_->Find(type, name);
  if (!data) throw ResourceError(std::string("the plug-in has no ") + what + " " + Describe(name));
  return *data;
}

std::optional<std::string> PluginResources::String(std::uint16_t id) const {
  const std::uint16_t blockId = StringBlockId(id);
  auto cached = blocks_.find(blockId);
  // A missing block is cached as nullopt, so later ids in that block return nullopt without asking
  // the source again. A malformed block throws before emplace, so it is parsed again on the next
  // call.
  if (cached == blocks_.end()) {
    std::optional<StringBlock> block;
    if (const std::optional<Bytes> data = source_->Find(NameOrId::Id(kTypeString), NameOrId::Id(blockId)))
      block = ParseNamed(ParseStringBlock, *data, blockId);
    cached = blocks_.emplace(blockId, std::move(block)).first;
  }
  if (!cached->second) return std::nullopt;
  return (*cached->second)[StringBlockIndex(id)];
}

DialogTemplate PluginResources::Dialog(std::uint16_t id) const {
  const NameOrId name = NameOrId::Id(id);
  // Require throws for an absent template before any parsing starts, naming it as "dialog template
  // #id".
  return ParseNamed(ParseDialogTemplate, Require(NameOrId::Id(kTypeDialog), name, "dialog template"), id);
}

Bitmap PluginResources::Picture(std::uint16_t id) const {
  const NameOrId name = NameOrId::Id(id);
  return ParseNamed(ParseBitmap, Require(NameOrId::Id(kTypeBitmap), name, "bitmap"), id);
}

PropertyList PluginResources::Properties() const {
  const NameOrId name = NameOrId::Id(kPropertyListId);
  return ParseNamed(ParsePropertyList, Require(NameOrId::Name(kPropertyListType), name, "property list"), kPropertyListId);
}

VersionInfo PluginResources::Version() const {
  const NameOrId name = NameOrId::Id(kVersionInfoId);
  return ParseNamed(ParseVersionInfo, Require(NameOrId::Id(kTypeVersion), name, "version block"), kVersionInfoId);
}

}  // namespace host
