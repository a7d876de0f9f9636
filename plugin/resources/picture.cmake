# Draws the about box's picture and writes it as a bitmap resource for the
# resource script: a crooked path on the left, an arrow, and on the right its
# straightened twin, each of its near-vertical and near-horizontal anchor
# pairs snapped onto the axis about the pair's midpoint, as the filter does.
#
#   tidyline_draw_picture(<output.rc> <resource-id>)
#
# The resource is a device-independent bitmap of 90 by 39 pixels, 24 bits per
# pixel, uncompressed, 2834 pixels per metre, stored bottom row first with
# each row filled to a multiple of 4 bytes. It is written as raw resource data
# of type 2 (the bitmap type), which is what a BITMAP statement makes of a
# .bmp file once its file header is dropped.
#
# Coordinates are in sixteenths of a pixel; pixel (x, y) has its centre at
# (16x + 8, 16y + 8), y growing downward.

set(_TIDYLINE_PICTURE_WIDTH 90)
set(_TIDYLINE_PICTURE_HEIGHT 39)
set(_TIDYLINE_PICTURE_PIXELS_PER_METRE 2834)

# Coverage of pixel (px, py) by a line along the segment (ax, ay)-(bx, by):
# 0 to 100. All in sixteenths of a pixel. With _picture_soft the line fades
# out over a pixel on either side; without it, it is one crisp pixel wide.
macro(_picture_segment_coverage px py ax ay bx by out)
  math(EXPR _dx "${bx} - (${ax})")
  math(EXPR _dy "${by} - (${ay})")
  math(EXPR _ex "${px} - (${ax})")
  math(EXPR _ey "${py} - (${ay})")
  math(EXPR _len2 "${_dx} * ${_dx} + ${_dy} * ${_dy}")
  math(EXPR _along "${_ex} * ${_dx} + ${_ey} * ${_dy}")
  if(_len2 EQUAL 0 OR _along LESS_EQUAL 0)
    math(EXPR _d2 "${_ex} * ${_ex} + ${_ey} * ${_ey}")
  elseif(_along GREATER_EQUAL _len2)
    math(EXPR _d2 "(${px} - (${bx})) * (${px} - (${bx})) + (${py} - (${by})) * (${py} - (${by}))")
  else()
    math(EXPR _d2 "(${_ex} * ${_dy} - ${_ey} * ${_dx}) * (${_ex} * ${_dy} - ${_ey} * ${_dx}) / ${_len2}")
  endif()
  # Squared distance in 1/256 of a square pixel: within half a pixel full
  # ink, fading out by one pixel.
  if(_d2 LESS_EQUAL 64)
    set(${out} 100)
  elseif(NOT _picture_soft)
    set(${out} 0)
  elseif(_d2 LESS_EQUAL 144)
    set(${out} 60)
  elseif(_d2 LESS_EQUAL 256)
    set(${out} 25)
  else()
    set(${out} 0)
  endif()
endmacro()

# Adds the segment (ax, ay)-(bx, by), in sixteenths of a pixel, to the
# coverage of the layer being drawn: the most of any of its segments, so that
# joints do not darken.
macro(_picture_stroke_box ax ay bx by)
  # Pixels within two of the segment's bounding box.
  foreach(_axis x y)
    if(_axis STREQUAL "x")
      set(_a ${ax})
      set(_b ${bx})
      set(_limit ${_TIDYLINE_PICTURE_WIDTH})
    else()
      set(_a ${ay})
      set(_b ${by})
      set(_limit ${_TIDYLINE_PICTURE_HEIGHT})
    endif()
    if(_a LESS _b)
      math(EXPR _from_${_axis} "${_a} / 16 - 2")
      math(EXPR _to_${_axis} "${_b} / 16 + 2")
    else()
      math(EXPR _from_${_axis} "${_b} / 16 - 2")
      math(EXPR _to_${_axis} "${_a} / 16 + 2")
    endif()
    if(_from_${_axis} LESS 0)
      set(_from_${_axis} 0)
    endif()
    if(NOT _to_${_axis} LESS _limit)
      math(EXPR _to_${_axis} "${_limit} - 1")
    endif()
  endforeach()
  foreach(_y RANGE ${_from_y} ${_to_y})
    math(EXPR _cy "16 * ${_y} + 8")
    foreach(_x RANGE ${_from_x} ${_to_x})
      math(EXPR _cx "16 * ${_x} + 8")
      _picture_segment_coverage(${_cx} ${_cy} ${ax} ${ay} ${bx} ${by} _cover)
      if(_cover GREATER 0)
        if(NOT DEFINED _layer_${_x}_${_y})
          set(_layer_${_x}_${_y} 0)
          list(APPEND _layer_pixels "${_x}_${_y}")
        endif()
        if(_cover GREATER _layer_${_x}_${_y})
          set(_layer_${_x}_${_y} ${_cover})
        endif()
      endif()
    endforeach()
  endforeach()
endmacro()

# Strokes a polyline given as pixel coordinates x0 y0 x1 y1 ...
macro(_picture_polyline)
  set(_points ${ARGN})
  list(LENGTH _points _n)
  math(EXPR _last "${_n} / 2 - 2")
  foreach(_i RANGE ${_last})
    math(EXPR _k "2 * ${_i}")
    list(SUBLIST _points ${_k} 4 _seg)
    list(GET _seg 0 _p0x)
    list(GET _seg 1 _p0y)
    list(GET _seg 2 _p1x)
    list(GET _seg 3 _p1y)
    math(EXPR _p0x "16 * ${_p0x} + 8")
    math(EXPR _p0y "16 * ${_p0y} + 8")
    math(EXPR _p1x "16 * ${_p1x} + 8")
    math(EXPR _p1y "16 * ${_p1y} + 8")
    _picture_stroke_box(${_p0x} ${_p0y} ${_p1x} ${_p1y})
  endforeach()
endmacro()

# Strokes pixel points x0 y0 x1 y1 ... joined by curves: each span bows out
# to alternate sides by `bow` pixels, drawn as a quadratic curve in six steps.
macro(_picture_crooked bow)
  set(_points ${ARGN})
  list(LENGTH _points _n)
  math(EXPR _last "${_n} / 2 - 2")
  set(_side 1)
  foreach(_i RANGE ${_last})
    math(EXPR _k "2 * ${_i}")
    list(SUBLIST _points ${_k} 4 _seg)
    list(GET _seg 0 _p0x)
    list(GET _seg 1 _p0y)
    list(GET _seg 2 _p1x)
    list(GET _seg 3 _p1y)
    # Control point: the midpoint moved across the span, scaled to 1/16 px.
    math(EXPR _dx "${_p1x} - ${_p0x}")
    math(EXPR _dy "${_p1y} - ${_p0y}")
    math(EXPR _len "${_dx} * ${_dx} + ${_dy} * ${_dy}")
    # Integer square root, enough for spans of a few dozen pixels.
    set(_root 1)
    math(EXPR _next "(${_root} + 1) * (${_root} + 1)")
    while(_next LESS_EQUAL _len)
      math(EXPR _root "${_root} + 1")
      math(EXPR _next "(${_root} + 1) * (${_root} + 1)")
    endwhile()
    math(EXPR _c0x "(${_p0x} + ${_p1x}) * 8 + 8 - ${_side} * ${bow} * 16 * ${_dy} / ${_root}")
    math(EXPR _c0y "(${_p0y} + ${_p1y}) * 8 + 8 + ${_side} * ${bow} * 16 * ${_dx} / ${_root}")
    math(EXPR _side "-${_side}")
    math(EXPR _a0x "16 * ${_p0x} + 8")
    math(EXPR _a0y "16 * ${_p0y} + 8")
    math(EXPR _a1x "16 * ${_p1x} + 8")
    math(EXPR _a1y "16 * ${_p1y} + 8")
    set(_fx ${_a0x})
    set(_fy ${_a0y})
    foreach(_t RANGE 1 6)
      math(EXPR _u "6 - ${_t}")
      math(EXPR _tx "(${_u} * ${_u} * ${_a0x} + 2 * ${_t} * ${_u} * ${_c0x} + ${_t} * ${_t} * ${_a1x}) / 36")
      math(EXPR _ty "(${_u} * ${_u} * ${_a0y} + 2 * ${_t} * ${_u} * ${_c0y} + ${_t} * ${_t} * ${_a1y}) / 36")
      _picture_stroke_box(${_fx} ${_fy} ${_tx} ${_ty})
      set(_fx ${_tx})
      set(_fy ${_ty})
    endforeach()
  endforeach()
endmacro()

# Marks anchors as 3 by 3 squares of full ink at pixel points x0 y0 ...
macro(_picture_anchors)
  set(_points ${ARGN})
  list(LENGTH _points _n)
  math(EXPR _last "${_n} / 2 - 1")
  foreach(_i RANGE ${_last})
    math(EXPR _k "2 * ${_i}")
    list(GET _points ${_k} _ax)
    math(EXPR _k "${_k} + 1")
    list(GET _points ${_k} _ay)
    foreach(_oy -1 0 1)
      foreach(_ox -1 0 1)
        math(EXPR _x "${_ax} + ${_ox}")
        math(EXPR _y "${_ay} + ${_oy}")
        if(NOT DEFINED _layer_${_x}_${_y})
          list(APPEND _layer_pixels "${_x}_${_y}")
        endif()
        set(_layer_${_x}_${_y} 100)
      endforeach()
    endforeach()
  endforeach()
endmacro()

# Lays the layer drawn so far over the picture in colour r g b and clears it.
macro(_picture_paint red green blue)
  foreach(_p IN LISTS _layer_pixels)
    set(_cover ${_layer_${_p}})
    if(DEFINED _pixel_${_p})
      set(_under ${_pixel_${_p}})
    else()
      set(_under ${_background})
    endif()
    list(GET _under 0 _ur)
    list(GET _under 1 _ug)
    list(GET _under 2 _ub)
    math(EXPR _r "${_ur} + (${red} - ${_ur}) * ${_cover} / 100")
    math(EXPR _g "${_ug} + (${green} - ${_ug}) * ${_cover} / 100")
    math(EXPR _b "${_ub} + (${blue} - ${_ub}) * ${_cover} / 100")
    set(_pixel_${_p} "${_r};${_g};${_b}")
    unset(_layer_${_p})
  endforeach()
  set(_layer_pixels "")
endmacro()

function(tidyline_draw_picture output id)
  set(_background "255;255;255")
  set(_layer_pixels "")

  # A one-pixel frame round the picture.
  math(EXPR right "${_TIDYLINE_PICTURE_WIDTH} - 1")
  math(EXPR bottom "${_TIDYLINE_PICTURE_HEIGHT} - 1")
  foreach(x RANGE ${right})
    set(_pixel_${x}_0 "176;176;176")
    set(_pixel_${x}_${bottom} "176;176;176")
  endforeach()
  foreach(y RANGE ${bottom})
    set(_pixel_0_${y} "176;176;176")
    set(_pixel_${right}_${y} "176;176;176")
  endforeach()

  # The crooked path, as drawn by hand: curved spans, anchors slightly off.
  set(_picture_soft ON)
  set(crooked 6 31 8 10 21 12 19 28 34 26 36 8)
  _picture_crooked(3 ${crooked})
  _picture_paint(96 96 104)
  _picture_anchors(${crooked})
  _picture_paint(96 96 104)

  # The arrow from one to the other.
  _picture_polyline(41 19 48 19)
  _picture_polyline(45 16 48 19 45 22)
  _picture_paint(150 150 150)

  # Its straightened twin: each span snapped onto the axis it runs nearest,
  # about its midpoint (x 7, y 11, x 20, y 27, x 35), moved 47 pixels right.
  set(_picture_soft OFF)
  set(straight 54 31 54 11 67 11 67 27 82 27 82 8)
  _picture_polyline(${straight})
  _picture_paint(24 64 168)
  _picture_anchors(${straight})
  _picture_paint(24 64 168)

  # Rows bottom first, each pixel blue, green, red, each row filled to 4 bytes.
  set(width ${_TIDYLINE_PICTURE_WIDTH})
  set(height ${_TIDYLINE_PICTURE_HEIGHT})
  math(EXPR stride "(${width} * 3 + 3) / 4 * 4")
  math(EXPR image_size "${stride} * ${height}")
  math(EXPR last_x "${width} - 1")
  math(EXPR last_y "${height} - 1")
  math(EXPR fill "${stride} - ${width} * 3")
  set(lines "")
  foreach(row RANGE ${last_y})
    math(EXPR y "${last_y} - ${row}")
    set(bytes "")
    foreach(x RANGE ${last_x})
      if(DEFINED _pixel_${x}_${y})
        set(rgb ${_pixel_${x}_${y}})
      else()
        set(rgb ${_background})
      endif()
      list(GET rgb 2 b)
      list(GET rgb 1 g)
      list(GET rgb 0 r)
      list(APPEND bytes ${b} ${g} ${r})
    endforeach()
    set(filled 0)
    while(filled LESS fill)
      list(APPEND bytes 0)
      math(EXPR filled "${filled} + 1")
    endwhile()
    # Pairs of bytes as 16-bit little-endian numbers.
    set(words "")
    list(LENGTH bytes count)
    math(EXPR last_pair "${count} - 2")
    foreach(i RANGE 0 ${last_pair} 2)
      math(EXPR j "${i} + 1")
      list(GET bytes ${i} low)
      list(GET bytes ${j} high)
      math(EXPR word "${low} + 256 * ${high}" OUTPUT_FORMAT HEXADECIMAL)
      list(APPEND words ${word})
    endforeach()
    # Eight lines of 17 numbers a row.
    set(row_lines "")
    list(LENGTH words count)
    foreach(at RANGE 0 ${count} 17)
      if(at LESS count)
        list(SUBLIST words ${at} 17 chunk)
        list(JOIN chunk ", " joined)
        list(APPEND row_lines "  ${joined}")
      endif()
    endforeach()
    list(JOIN row_lines ",\n" joined)
    list(APPEND lines "  // row ${y}\n${joined}")
  endforeach()
  list(JOIN lines ",\n" pixels)

  set(ppm ${_TIDYLINE_PICTURE_PIXELS_PER_METRE})
  file(CONFIGURE OUTPUT "${output}" @ONLY CONTENT [=[
// Generated by resources/picture.cmake; edit that script, not this file.
// The about picture: a crooked path and its straightened twin.
@id@ 2
BEGIN
  40L,      // header size
  @width@L,      // width
  @height@L,      // height, positive: bottom row first
  1,        // planes
  24,       // bits per pixel
  0L,       // uncompressed
  @image_size@L,   // image size
  @ppm@L,    // horizontal pixels per metre
  @ppm@L,    // vertical pixels per metre
  0L,       // colours used: none, no colour table
  0L,       // important colours
@pixels@
END
]=])
endfunction()
