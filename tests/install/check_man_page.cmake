# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DGROFF=... -DPAGE=... -P check_man_page.cmake
# The manual page formats without a single warning of groff's, both as groff formats it by
# default and on an 80-column terminal, as man and lintian show it.
cmake_minimum_required(VERSION 3.25)

foreach(device "" "-Tutf8;-rLL=80n;-rLT=80n")
    execute_process(COMMAND ${GROFF} -ww -mandoc -z ${device} ${PAGE}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0 OR NOT output STREQUAL "")
        message(SEND_ERROR "groff -ww -mandoc -z ${device} (${result}):\n${output}")
    endif()
endforeach()
