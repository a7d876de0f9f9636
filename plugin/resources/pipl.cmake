# Builds the raw data of a plug-in property list for the resource script.
#
#   tidyline_pipl(<data-var> <size-var> PROPERTY <vendor> <key> <id> <kind> <value> ...)
#
# Each PROPERTY is vendor and key (four characters each), id, then the kind of
# value: CODE (a four-character code), INT32 (a number) or CSTRING (a text,
# stored with a NUL). The list is the header word 1, the list version 0 and
# the property count, then each property: vendor, key, id, data length, data
# filled with zero bytes to a multiple of 4. The length counts that filling,
# so "PluginMain" is 12 bytes. Everything is little-endian; a four-character
# code is the 32-bit number whose first character is the most significant
# byte. <data-var> receives the rc lines, <size-var> the size in bytes.

# "ADBE" -> 0x41444245L
function(_tidyline_fourcc_number text out)
  string(LENGTH "${text}" length)
  if(NOT length EQUAL 4)
    message(FATAL_ERROR "A four-character code needs four characters, not \"${text}\"")
  endif()
  string(HEX "${text}" hex)
  set(${out} "0x${hex}L" PARENT_SCOPE)
endfunction()

# Text, NUL and zero filling as little-endian 32-bit numbers; the byte count.
function(_tidyline_cstring_numbers text out_numbers out_size)
  string(HEX "${text}" hex)
  string(APPEND hex "00")
  string(LENGTH "${hex}" digits)
  math(EXPR remainder "${digits} % 8")
  while(NOT remainder EQUAL 0)
    string(APPEND hex "00")
    math(EXPR digits "${digits} + 2")
    math(EXPR remainder "${digits} % 8")
  endwhile()
  set(numbers "")
  math(EXPR last "${digits} - 8")
  foreach(at RANGE 0 ${last} 8)
    # Bytes b0 b1 b2 b3 in file order are the number 0xb3b2b1b0.
    set(word "")
    foreach(byte 6 4 2 0)
      math(EXPR from "${at} + ${byte}")
      string(SUBSTRING "${hex}" ${from} 2 pair)
      string(APPEND word "${pair}")
    endforeach()
    list(APPEND numbers "0x${word}L")
  endforeach()
  list(JOIN numbers ", " joined)
  math(EXPR size "${digits} / 2")
  set(${out_numbers} "${joined}" PARENT_SCOPE)
  set(${out_size} ${size} PARENT_SCOPE)
endfunction()

function(tidyline_pipl data_var size_var)
  set(args ${ARGN})
  set(numbers "")
  set(comments "")
  set(count 0)
  set(size 10)  # header word, list version, property count
  while(args)
    list(POP_FRONT args keyword vendor key id kind value)
    if(NOT keyword STREQUAL "PROPERTY" OR NOT DEFINED value)
      message(FATAL_ERROR "tidyline_pipl: expected PROPERTY <vendor> <key> <id> <kind> <value>")
    endif()
    _tidyline_fourcc_number("${vendor}" vendor_number)
    _tidyline_fourcc_number("${key}" key_number)
    if(kind STREQUAL "CODE")
      _tidyline_fourcc_number("${value}" data)
      set(length 4)
      set(shown "\"${value}\"")
    elseif(kind STREQUAL "INT32")
      set(data "${value}L")
      set(length 4)
      set(shown "${value}")
    elseif(kind STREQUAL "CSTRING")
      _tidyline_cstring_numbers("${value}" data length)
      set(shown "\"${value}\" and a NUL")
    else()
      message(FATAL_ERROR "tidyline_pipl: unknown value kind ${kind}")
    endif()
    list(APPEND numbers "${vendor_number}, ${key_number}, ${id}L, ${length}L, ${data}")
    list(APPEND comments "${vendor} ${key}, id ${id}, ${length} bytes: ${shown}")
    math(EXPR count "${count} + 1")
    math(EXPR size "${size} + 16 + ${length}")
  endwhile()

  # rc raw data: plain numbers are 16 bits, numbers with L 32 bits.
  list(PREPEND numbers "1" "0L" "${count}L")
  list(PREPEND comments "header word" "list version" "property count")
  list(LENGTH numbers lines)
  math(EXPR last "${lines} - 1")
  set(text "")
  foreach(i RANGE ${last})
    list(GET numbers ${i} line)
    list(GET comments ${i} comment)
    if(i LESS last)
      string(APPEND line ",")
    endif()
    string(APPEND text "  ${line}  // ${comment}\n")
  endforeach()
  string(REGEX REPLACE "\n$" "" text "${text}")
  set(${data_var} "${text}" PARENT_SCOPE)
  set(${size_var} ${size} PARENT_SCOPE)
endfunction()
