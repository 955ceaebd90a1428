# Writes the manual page facefall.6 from the game's own --help text, so the two never differ.
# cmake -DGAME=<facefall> -DTEMPLATE=<facefall.6.in> -DOUTPUT=<facefall.6>
#       -DVERSION=<x.y.z> -DDATE=<YYYY-MM-DD> -P ManPage.cmake
# Every help line "  --flag [ARG]   text" becomes a tagged paragraph; a more deeply indented
# line continues the text of the option above it.

execute_process(COMMAND ${GAME} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "man page: ${GAME} --help exited with ${status}")
endif()

# roff: a backslash is written \e, a minus sign \-, and a line may not start with . or '.
function(roff_escape text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REPLACE ";" "\\;" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(options "")
set(count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^  (-[^ ]+)( ([^ -][^ ]*))?  +(.*)$")
    roff_escape("${CMAKE_MATCH_1}" flag)
    roff_escape("${CMAKE_MATCH_4}" text)
    if(NOT CMAKE_MATCH_3 STREQUAL "")
      roff_escape("${CMAKE_MATCH_3}" arg)
      string(APPEND options ".TP\n.BI \"${flag} \" ${arg}\n${text}\n")
    else()
      string(APPEND options ".TP\n.B ${flag}\n${text}\n")
    endif()
    math(EXPR count "${count} + 1")
  elseif(line MATCHES "^     +(.*)$" AND count GREATER 0)
    roff_escape("${CMAKE_MATCH_1}" text)
    string(APPEND options "${text}\n")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "man page: no option lines in the output of ${GAME} --help")
endif()

string(STRIP "${options}" OPTIONS)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
