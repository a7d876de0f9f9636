# Third-party libraries, the same Debian packages for every build.
#
# Natively they are found as installed. A cross build (Windows, the browser)
# cannot search /usr/include, which holds the build machine's C library too:
# there the header-only libraries are reached through a folder of links to
# their own include folders alone, and {fmt} is used header-only.
#
# Targets: tidyline_fmt, tidyline_fast_float (and, for the browser build,
# what cli/ finds natively: CLI11::CLI11, nlohmann_json::nlohmann_json,
# fmt::fmt, Threads::Threads, and pugixml::pugixml compiled from Debian's
# source, which scripts/web fetches).

if(NOT CMAKE_CROSSCOMPILING)
  find_package(fmt REQUIRED)
  find_package(FastFloat REQUIRED)
  add_library(tidyline_fmt INTERFACE)
  target_link_libraries(tidyline_fmt INTERFACE fmt::fmt)
  add_library(tidyline_fast_float INTERFACE)
  target_link_libraries(tidyline_fast_float INTERFACE FastFloat::fast_float)
  return()
endif()

set(TIDYLINE_HEADER_ROOT /usr/include CACHE PATH "Where the header-only libraries' folders are")
set(links ${PROJECT_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${links})
# tidyline_header_only(FOLDER...): a link in ${links} to each folder of
# ${TIDYLINE_HEADER_ROOT}, which must be there.
function(tidyline_header_only)
  foreach(folder IN LISTS ARGN)
    if(NOT EXISTS ${TIDYLINE_HEADER_ROOT}/${folder})
      message(FATAL_ERROR "${TIDYLINE_HEADER_ROOT}/${folder} not found: scripts/deps.sh installs it")
    endif()
    if(NOT EXISTS ${links}/${folder})
      file(CREATE_LINK ${TIDYLINE_HEADER_ROOT}/${folder} ${links}/${folder} SYMBOLIC)
    endif()
  endforeach()
endfunction()

tidyline_header_only(fmt fast_float)
add_library(tidyline_fmt INTERFACE)
target_include_directories(tidyline_fmt SYSTEM INTERFACE ${links})
target_compile_definitions(tidyline_fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(tidyline_fast_float INTERFACE)
target_include_directories(tidyline_fast_float SYSTEM INTERFACE ${links})

if(EMSCRIPTEN)
  tidyline_header_only(CLI nlohmann)
  add_library(fmt::fmt ALIAS tidyline_fmt)
  add_library(tidyline_cli11 INTERFACE)
  target_include_directories(tidyline_cli11 SYSTEM INTERFACE ${links})
  add_library(CLI11::CLI11 ALIAS tidyline_cli11)
  add_library(tidyline_nlohmann_json INTERFACE)
  target_include_directories(tidyline_nlohmann_json SYSTEM INTERFACE ${links})
  add_library(nlohmann_json::nlohmann_json ALIAS tidyline_nlohmann_json)
  # No threads in the page: the command takes its one-thread path.
  add_library(Threads::Threads INTERFACE IMPORTED)
endif()

if(EMSCRIPTEN)
  # pugixml is compiled from the source of the same Debian version that the
  # native build links (scripts/web unpacks it), built as Debian builds it.
  set(TIDYLINE_PUGIXML_SOURCE "" CACHE PATH "pugixml's src/ folder, with pugixml.cpp (scripts/web sets it)")
  if(NOT EXISTS ${TIDYLINE_PUGIXML_SOURCE}/pugixml.cpp)
    message(FATAL_ERROR "pugixml.cpp not found in TIDYLINE_PUGIXML_SOURCE='${TIDYLINE_PUGIXML_SOURCE}': "
                        "build the page with scripts/web, which fetches Debian's source of pugixml")
  endif()
  add_library(tidyline_pugixml STATIC ${TIDYLINE_PUGIXML_SOURCE}/pugixml.cpp)
  target_include_directories(tidyline_pugixml SYSTEM PUBLIC ${TIDYLINE_PUGIXML_SOURCE})
  add_library(pugixml::pugixml ALIAS tidyline_pugixml)

  # zlib, for the npm package's module (wasm/), likewise compiled from
  # Debian's source of the version the native command links: the same
  # deflate writes the same .svgz bytes.
  set(TIDYLINE_ZLIB_SOURCE "" CACHE PATH "zlib's source folder, with deflate.c (scripts/web sets it)")
  if(NOT EXISTS ${TIDYLINE_ZLIB_SOURCE}/deflate.c)
    message(FATAL_ERROR "deflate.c not found in TIDYLINE_ZLIB_SOURCE='${TIDYLINE_ZLIB_SOURCE}': "
                        "build with scripts/web, which fetches Debian's source of zlib")
  endif()
  add_library(tidyline_zlib STATIC)
  foreach(part adler32 crc32 deflate inffast inflate inftrees trees zutil)
    target_sources(tidyline_zlib PRIVATE ${TIDYLINE_ZLIB_SOURCE}/${part}.c)
  endforeach()
  target_include_directories(tidyline_zlib SYSTEM PUBLIC ${TIDYLINE_ZLIB_SOURCE})
  add_library(ZLIB::ZLIB ALIAS tidyline_zlib)
endif()
