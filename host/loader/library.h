// Opening and closing the plug-in library: the one place that differs
// between platforms (dlopen here, LoadLibrary on Windows).
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "host/resources/resource_source.h"

namespace host {

using LibraryHandle = void*;

/// Opens the library at `path`, resolving all its symbols now. Null and a
/// reason in *error when it cannot be opened.
LibraryHandle OpenLibrary(const std::filesystem::path& path, std::string* error);

/// The address of the exported function `name`, or null.
void* FindSymbol(LibraryHandle library, const char* name);

/// Closes the library; returns an empty string or the reason it failed.
std::string CloseLibrary(LibraryHandle library);

/// The compiled resources of the open library at `path`: natively the .res
/// file beside it, on Windows the library itself. Throws ResourceError when
/// they cannot be read.
std::unique_ptr<ResourceSource> OpenResources(const std::filesystem::path& path, LibraryHandle library);

/// Whether the library at `path` is mapped into this process, for checking
/// that closing it really unloaded it.
bool IsLibraryMapped(const std::filesystem::path& path);

}  // namespace host
