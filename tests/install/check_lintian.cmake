# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DLINTIAN=... -DPACKAGE_DIR=... -DOVERRIDES=... -P check_lintian.cmake
# Debian's own checker accepts the package built in PACKAGE_DIR: no error and no warning that
# the package's override file OVERRIDES does not name, every override there with the reason for
# it, and none that lintian no longer needs.
cmake_minimum_required(VERSION 3.25)

file(GLOB deb ${PACKAGE_DIR}/stepatt_*.deb)
list(LENGTH deb deb_count)
if(NOT deb_count EQUAL 1)
    message(FATAL_ERROR "no single stepatt_*.deb in ${PACKAGE_DIR}: ${deb}")
endif()

# Lintian is told to fail on nothing, so that its exit status tells only whether it ran; the
# hints are read from its output, which shows the overridden ones too, for the record.
execute_process(COMMAND ${LINTIAN} --fail-on none --display-info --show-overrides ${deb}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lintian did not run (${result}):\n${errors}")
endif()
string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" rejected "${output}")
foreach(line IN LISTS rejected)
    string(STRIP "${line}" line)
    message(SEND_ERROR "not overridden in ${OVERRIDES}: ${line}")
endforeach()
string(REGEX MATCHALL "[^\n]*(unused|mismatched)-override[^\n]*" stale "${output}")
foreach(line IN LISTS stale)
    message(SEND_ERROR "an override that lintian no longer needs: ${line}")
endforeach()

# An override line must follow its reason, a comment.
file(STRINGS ${OVERRIDES} lines)
set(reason FALSE)
foreach(line IN LISTS lines)
    if(line MATCHES "^#")
        set(reason TRUE)
    elseif(line MATCHES "^[ \t]*$")
        set(reason FALSE)
    elseif(NOT reason)
        message(SEND_ERROR "override without a comment that gives its reason: ${line}")
    endif()
endforeach()
