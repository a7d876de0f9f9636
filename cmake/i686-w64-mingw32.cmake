# Cross build for Windows x86 with Debian's mingw-w64 i686 tools.
#   cmake --preset windows
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

# The win32 thread model: its runtime calls Windows directly, with nothing
# newer than Windows XP, where the posix model's winpthreads, linked in
# statically, imports functions that came with Vista (GetTickCount64). None
# of our programs starts a thread.
set(TIDYLINE_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TIDYLINE_MINGW_PREFIX}-gcc-win32)
set(CMAKE_CXX_COMPILER ${TIDYLINE_MINGW_PREFIX}-g++-win32)
set(CMAKE_RC_COMPILER ${TIDYLINE_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${TIDYLINE_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${TIDYLINE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under wine, in a wine prefix inside the build folder.
# scripts/wine-session.sh starts Xvfb and creates the prefix before them.
get_filename_component(_tidyline_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(TIDYLINE_WINE_STATE "${CMAKE_BINARY_DIR}/wine")
set(CMAKE_CROSSCOMPILING_EMULATOR "${_tidyline_root}/scripts/wine-run.sh;${TIDYLINE_WINE_STATE}")

# Our programs run under wine from the build folder, where no mingw runtime
# DLL is on the search path: link them statically.
if(NOT CMAKE_EXE_LINKER_FLAGS_INIT MATCHES "-static")
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -static")
endif()
