// Opaque handles that the host hands out and the plug-in only passes back.
// Each points at a host-defined record the plug-in never looks inside.
#pragma once

namespace tl {

struct PluginObject;    // the host's record of one loaded plug-in
struct ArtObject;       // one art object of the document
struct FilterObject;    // one installed filter
struct MenuItemObject;  // one item of the host's menus
struct DialogObject;    // one dialog while it is open
struct ItemObject;      // one item of an open dialog
struct NotifierObject;  // the host's record of one item activation

using PluginRef = PluginObject*;
using ArtHandle = ArtObject*;
using FilterHandle = FilterObject*;
using MenuItemHandle = MenuItemObject*;
using DialogRef = DialogObject*;
using ItemRef = ItemObject*;
using NotifierRef = NotifierObject*;

/// A host memory handle: the address of a master pointer, which in turn
/// addresses the block. The host may move the block and update the master.
using MemoryHandle = void**;

}  // namespace tl
