# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DPROGRAM=... -DPAGE=... -P check_man_options.cmake
# Every option that `PROGRAM --help` prints is described in the OPTIONS section of its manual
# page, so that the page cannot fall behind the program.
cmake_minimum_required(VERSION 3.25)

# The window program needs a platform to parse its arguments on, and must not need a display.
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND ${PROGRAM} --help TIMEOUT 20
                RESULT_VARIABLE result OUTPUT_VARIABLE help ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR help STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} --help failed (${result}):\n${help}${errors}")
endif()

# The page's OPTIONS section as plain text: without font changes and with the escaped hyphens
# and the break and spacing escapes of roff resolved.
file(READ ${PAGE} page)
set(heading "\n.SH OPTIONS\n")
string(FIND "${page}" "${heading}" start)
if(start EQUAL -1)
    message(FATAL_ERROR "${PAGE} has no OPTIONS section")
endif()
string(LENGTH "${heading}" length)
math(EXPR start "${start} + ${length}")
string(SUBSTRING "${page}" ${start} -1 options)
string(FIND "${options}" "\n.SH " end)
string(SUBSTRING "${options}" 0 ${end} options)
string(REGEX REPLACE "\\\\f(\\(..|\\[[^]]*\\]|.)" "" options "${options}")
string(REPLACE "\\-" "-" options "${options}")
string(REGEX REPLACE "\\\\[%&:]" "" options "${options}")

# An option is a word of one or two hyphens and a letter, after white space or punctuation.
# (Square brackets would keep the list below from splitting, so they go first.)
string(REGEX REPLACE "[][]" " " help "${help}")
string(REGEX MATCHALL "(^|[ \t\n,|(])--?[A-Za-z][A-Za-z0-9-]*" printed "${help}")
list(TRANSFORM printed REPLACE "^[^-]+" "")
list(REMOVE_DUPLICATES printed)
if(printed STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} --help prints no option:\n${help}")
endif()
foreach(option IN LISTS printed)
    if(NOT options MATCHES "(^|[^A-Za-z0-9-])${option}($|[^A-Za-z0-9-])")
        message(SEND_ERROR "${PROGRAM} --help prints ${option}, which ${PAGE} does not describe")
    endif()
endforeach()
message("${PROGRAM} --help prints ${printed}: all described in the manual page")
