// Dialog templates: the window a dialog builds, then its items in template
// order (also the keyboard order). Both the standard layout (DLGTEMPLATE) and
// the extended one (DLGTEMPLATEEX) are read into the same record. Positions
// and sizes are dialog units.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/resources/byte_reader.h"
#include "host/resources/name_or_id.h"

namespace host {

/// Predefined window classes, as the atoms that name them in a template.
enum ControlClass : std::uint16_t {
  kClassButton = 0x80,
  kClassEdit = 0x81,
  kClassStatic = 0x82,
  kClassListBox = 0x83,
  kClassScrollBar = 0x84,
  kClassComboBox = 0x85,
};

/// Window and control styles the plug-in's templates use.
namespace style {
inline constexpr std::uint32_t kPopup = 0x80000000;
inline constexpr std::uint32_t kChild = 0x40000000;
inline constexpr std::uint32_t kVisible = 0x10000000;
inline constexpr std::uint32_t kCaption = 0x00C00000;
inline constexpr std::uint32_t kSysMenu = 0x00080000;
inline constexpr std::uint32_t kGroup = 0x00020000;
inline constexpr std::uint32_t kTabStop = 0x00010000;
inline constexpr std::uint32_t kDsLocalEdit = 0x20;
inline constexpr std::uint32_t kDsSetFont = 0x40;
inline constexpr std::uint32_t kDsModalFrame = 0x80;
inline constexpr std::uint32_t kDsShellFont = 0x48;  // DS_SETFONT | DS_FIXEDSYS
inline constexpr std::uint32_t kBsPushButton = 0x0;
inline constexpr std::uint32_t kBsDefPushButton = 0x1;
inline constexpr std::uint32_t kBsRadioButton = 0x4;
inline constexpr std::uint32_t kBsTypeMask = 0xF;
inline constexpr std::uint32_t kSsLeft = 0x0;
inline constexpr std::uint32_t kSsBlackFrame = 0x7;
inline constexpr std::uint32_t kSsBitmap = 0xE;
inline constexpr std::uint32_t kSsEtchedHorz = 0x10;
inline constexpr std::uint32_t kSsTypeMask = 0x1F;
}  // namespace style

struct DialogItem {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::uint32_t helpId = 0;  // extended templates only
  std::int16_t x = 0, y = 0, width = 0, height = 0;
  /// The control id. A standard template stores 16 bits, read as signed so
  /// that the "no id" of static texts is -1.
  std::int32_t id = 0;
  NameOrId windowClass;  // a ControlClass atom, or a class name
  NameOrId text;         // a text, or a number (a picture's resource id)
  std::vector<std::uint8_t> creationData;

  /// True when the class is the predefined `atom`.
  bool IsClass(ControlClass atom) const { return windowClass.isId && windowClass.id == atom; }
};

struct DialogTemplate {
  bool extended = false;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::uint32_t helpId = 0;  // extended templates only
  std::int16_t x = 0, y = 0, width = 0, height = 0;
  NameOrId menu;         // empty: no menu
  NameOrId windowClass;  // empty: the standard dialog class
  std::string caption;
  /// Present when the style has DS_SETFONT (or DS_SHELLFONT).
  bool hasFont = false;
  std::uint16_t fontSize = 0;  // points
  std::uint16_t fontWeight = 0;
  bool fontItalic = false;
  std::uint8_t fontCharset = 0;
  std::string fontName;
  std::vector<DialogItem> items;

  /// The first item with `id`, or null.
  const DialogItem* FindItem(std::int32_t id) const;
};

/// Parses a dialog template. Throws ResourceError on anything malformed.
DialogTemplate ParseDialogTemplate(Bytes data);

}  // namespace host
