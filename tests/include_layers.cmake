# Checks that every folder includes only from the folders it may build on:
# the plug-in's layers point one way (hostapi <- core <- engine, ui <- shell;
# they include each other from plugin/ down, as "core/suites.h"), and the host
# never includes the command.
#   cmake -DSOURCE=<repository> -P include_layers.cmake
# Exit status 0 when every include is allowed; one line per fault otherwise.
cmake_minimum_required(VERSION 3.25)

# Folder, then the folders (or plain header names) its includes may name.
set(rules
  "hostapi|tidyline"
  "plugin/core|tidyline,core"
  "plugin/engine|tidyline,core,engine"
  "plugin/ui|tidyline,core,ui,user32_keyboard.h"
  "plugin/shell|tidyline,core,engine,ui,shell"
  "plugin/user32|user32_keyboard.h"
  "text|text"
  "files|files"
  "numbers|numbers"
  "maths|maths,libm.h"
  "host|tidyline,host,files,text,numbers,maths,user32_keyboard.h"
  "cli|tidyline,host,files,text,numbers,maths,threads,svg,command"
  "cli/threads|threads"
  "wasm|tidyline,host,command,wasm")

set(faults "")
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" rule "${rule}")
  string(REPLACE "," ";" rule "${rule}")
  list(POP_FRONT rule folder)
  file(GLOB_RECURSE sources "${SOURCE}/${folder}/*.h" "${SOURCE}/${folder}/*.cpp")
  if(NOT sources)
    list(APPEND faults "${folder}/ holds no sources")
  endif()
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
      string(REGEX REPLACE "/.*$" "" top "${header}")
      if(NOT top IN_LIST rule)
        file(RELATIVE_PATH where "${SOURCE}" "${source}")
        list(APPEND faults "${where} includes \"${header}\", which ${folder}/ may not build on")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
