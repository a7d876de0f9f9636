// ADM Basic: entries of the plug-in's string lists, and alerts. Entry i of
// list L is string-table entry L + i of the resources of the plug-in that
// the given reference names, while its library is open; entry 0 (a note)
// reads like any other, and an entry the tables do not hold reads as an empty
// text. A reference that names no plug-in of this host is refused.
#include "host/suites/adm_basic.h"

#include <cstring>
#include <iostream>
#include <string>

#include "host/core/alerts.h"
#include "host/core/codes.h"
#include "host/core/trace.h"
#include "host/loader/plugin_object.h"
#include "host/suites/tables.h"

namespace host {

namespace {

// Copies `text` into `buffer` of `size` bytes (size > 0), cut short if need
// be at a character boundary, and always NUL-terminated.
void CopyCut(const std::string& text, char* buffer, std::int32_t size) {
  std::size_t length = text.size();
  const auto room = static_cast<std::size_t>(size) - 1;
  if (length > room) {
    length = room;
    // Never leave half of a UTF-8 sequence at the end.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

tl::ResultCode GetIndexString(tl::PluginRef plugin, std::int32_t list, std::int32_t index, char* buffer,
                              std::int32_t size) {
  // The buffer is logged by address: it holds no text yet.
  const tl::ResultCode fault = Trace(Suite::kAdmBasic, 0, plugin, list, index, static_cast<const void*>(buffer), size);
  // Callers test the buffer without looking at the code, so every answer,
  // an injected failure included, leaves a valid (empty) text behind.
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  if (fault != tl::kNoError) return fault;
  if (buffer == nullptr || size <= 0) return kBadParameter;

  const tl::PluginObject* record = FindPluginObject(plugin);
  if (record == nullptr) return kUnknownObject;
  const PluginResources* resources = record->resources.get();
  if (resources == nullptr) return kNoStringTables;
  // String ids are 16-bit; an entry outside them is absent.
  const std::int64_t id = std::int64_t{list} + index;
  if (id < 0 || id > 0xFFFF) return tl::kNoError;
  try {
    CopyCut(resources->String(static_cast<std::uint16_t>(id)).value_or(""), buffer, size);
  } catch (const ResourceError& error) {
    std::cerr << "Tidyline host: cannot read string " << id << ": " << error.what() << '\n';
    return kNoStringTables;
  }
  return tl::kNoError;
}

void MessageAlert(const char* text) {
  Note(Suite::kAdmBasic, 3, text);
  std::string message = text != nullptr ? text : "";
  std::cerr << message << '\n';
  RecordAlert(std::move(message));
}

}  // namespace

const tl::AdmBasicSuite kAdmBasicTable{GetIndexString, {nullptr, nullptr}, MessageAlert};

}  // namespace host
