# Copies an SVG with its viewBox replaced, to frame a picture differently without touching
# its drawing:  cmake -DSRC=in.svg -DDST=out.svg "-DVIEWBOX=x y w h" -P ReframeSvg.cmake
file(READ ${SRC} svg)
string(REGEX REPLACE "viewBox=\"[^\"]*\"" "viewBox=\"${VIEWBOX}\"" framed "${svg}")
if(framed STREQUAL svg)
  message(FATAL_ERROR "ReframeSvg: ${SRC} has no viewBox to replace")
endif()
file(WRITE ${DST} "${framed}")
