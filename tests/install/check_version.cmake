# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DPROGRAM=... -DDPKG_DEB=... -DPACKAGE_DIR=... -P check_version.cmake
# `PROGRAM --version` prints the version of the Debian package built in PACKAGE_DIR (without its
# Debian revision), and exits 0.
cmake_minimum_required(VERSION 3.25)

file(GLOB deb ${PACKAGE_DIR}/stepatt_*.deb)
execute_process(COMMAND ${DPKG_DEB} --field ${deb} Version OUTPUT_VARIABLE version
                COMMAND_ERROR_IS_FATAL ANY)
string(STRIP "${version}" version)
string(REGEX REPLACE "-[^-]*$" "" version "${version}")

# The window program needs a platform to parse its arguments on, and must not need a display.
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND ${PROGRAM} --version TIMEOUT 20
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --version failed (${result}):\n${output}${errors}")
endif()
string(REPLACE "." "\\." pattern "${version}")
if(NOT output MATCHES "(^|[^0-9.])${pattern}($|[^0-9.])")
    message(FATAL_ERROR "${PROGRAM} --version does not print the package's ${version}:\n"
                        "${output}")
endif()
message("${PROGRAM} --version: ${output}")
