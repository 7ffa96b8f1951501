# Writes the manual page (section 6, games) from the program's own --help, so that an option is
# described in one place, and compresses it as Debian wants.
# Usage: cmake -DPROGRAM=... -DOUTPUT=<file>.6.gz -DVERSION=... -P ManPage.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${rc}")
endif()

function(roff text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REPLACE "@SEMICOLON@" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(page ".TH CURBLINE 6 \"\" \"curbline ${VERSION}\" \"Games\"
.SH NAME
curbline \\- 3D car game: parking against the clock, stunt courses, a free\\-drive city
.SH SYNOPSIS
.B curbline
[\\fIoptions\\fR]
.SH DESCRIPTION
Buy cars with coins in the garage, park in the marked bay before the countdown runs out, clear
stunt courses, or cruise a free\\-drive city while the fuel gauge runs down.
Arrows or WASD drive and steer, space brakes, Escape goes back one step.
.SH OPTIONS
")
# A list splits at ";": the help's own semicolons travel as a mark and come back in roff().
string(REPLACE ";" "@SEMICOLON@" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(options 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^  (--[a-z-]+)( [A-Z][A-Z=_]*)? +(.*)$")
    roff("${CMAKE_MATCH_1}" name)
    roff("${CMAKE_MATCH_3}" text)
    string(STRIP "${CMAKE_MATCH_2}" arg)
    if(NOT arg STREQUAL "")
      string(APPEND page ".TP\n.BI \"${name} \" ${arg}\n${text}\n")
    else()
      string(APPEND page ".TP\n.B ${name}\n${text}\n")
    endif()
    math(EXPR options "${options} + 1")
  elseif(line MATCHES "^ +([^ ].*)$")
    roff("${CMAKE_MATCH_1}" text)
    string(APPEND page "${text}\n")
  endif()
endforeach()
if(options LESS 5)
  message(FATAL_ERROR "${PROGRAM} --help lists ${options} options: not the text this script reads")
endif()
string(APPEND page ".SH FILES
.TP
.I $XDG_DATA_HOME/curbline
the player's data folder (default \\fI~/.local/share/curbline\\fR): saved progress in
\\fIprefs.sqlite3\\fR, the debug log \\fIcurbline.log\\fR, analytics events and the cross\\-promotion image cache
")
get_filename_component(plain "${OUTPUT}" NAME_WLE)
get_filename_component(dir "${OUTPUT}" DIRECTORY)
file(WRITE "${dir}/${plain}" "${page}")
execute_process(COMMAND gzip -9n -c "${dir}/${plain}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip failed: ${rc}")
endif()
