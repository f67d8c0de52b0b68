# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DBUILD_DIR=... -DWORK_DIR=... -DAPP_ID=... -DAPPSTREAMCLI=... -P check_install_tree.cmake
# Installs the build into a fresh prefix and checks that the desktop files are there and agree.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(file IN LISTS STEPATT_INSTALLED_FILES)
    if(NOT EXISTS ${prefix}/${file})
        message(SEND_ERROR "not installed: ${file}")
    endif()
endforeach()
foreach(program stepatt stepatt-report)
    execute_process(COMMAND test -x ${prefix}/bin/${program} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(SEND_ERROR "not executable: bin/${program}")
    endif()
endforeach()

# The menu entry starts the installed program and shows the installed icon.
file(STRINGS ${prefix}/share/applications/${APP_ID}.desktop exec REGEX "^Exec=")
file(STRINGS ${prefix}/share/applications/${APP_ID}.desktop icon REGEX "^Icon=")
if(NOT exec STREQUAL "Exec=stepatt")
    message(SEND_ERROR "desktop entry starts '${exec}', not the installed stepatt")
endif()
if(NOT icon STREQUAL "Icon=${APP_ID}")
    message(SEND_ERROR "desktop entry shows '${icon}', not the installed icon ${APP_ID}")
endif()

# PNG header: the width and height are the big-endian words at bytes 16 and 20.
file(READ ${prefix}/share/icons/hicolor/32x32/apps/${APP_ID}.png png_size OFFSET 16 LIMIT 8 HEX)
if(NOT png_size STREQUAL "0000002000000020")
    message(SEND_ERROR "the 32x32 icon is not 32 by 32 pixels: ${png_size}")
endif()

# AppStream's own check of the installed tree: the metainfo, its launchable desktop entry and
# that entry's icon must be where the software centres look for them.
execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net ${prefix}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(SEND_ERROR "appstreamcli validate-tree failed:\n${output}")
endif()
