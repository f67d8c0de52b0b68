# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DBUILD_DIR=... -DWORK_DIR=... -DAPP_ID=... -DAPPSTREAMCLI=... -DKNOWN=...
#       -DUPDATE_MIME_DATABASE=... -DGIO=... -P check_install_tree.cmake
# Installs the build into a fresh prefix and checks that the desktop files are there and agree.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/appstream_findings.cmake)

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

# The menu entry starts the installed program, its action Designer the designer alone, and it
# shows the installed icon.
file(STRINGS ${prefix}/share/applications/${APP_ID}.desktop exec REGEX "^Exec=")
file(STRINGS ${prefix}/share/applications/${APP_ID}.desktop icon REGEX "^Icon=")
if(NOT exec STREQUAL "Exec=stepatt %f;Exec=stepatt --designer")
    message(SEND_ERROR "desktop entry starts '${exec}', not the installed stepatt with the file "
                       "it is given and its designer")
endif()
file(STRINGS ${prefix}/share/applications/${APP_ID}.desktop types REGEX "^MimeType=")
if(NOT types MATCHES "^MimeType=application/x-stepatt-design\\\\?;$")
    message(SEND_ERROR "desktop entry opens '${types}', not the design files")
endif()

# The design files' type, built into a database of the prefix's own as the package's trigger
# builds the system's: a design file is told by its name and, named otherwise, by its content,
# and the desktop entry is the application for it.
execute_process(COMMAND ${UPDATE_MIME_DATABASE} -V ${prefix}/share/mime
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR out MATCHES "[Ww]arning|[Ee]rror|[Uu]nknown")
    message(SEND_ERROR "update-mime-database refuses the design files' type: ${out}")
endif()
file(MAKE_DIRECTORY ${WORK_DIR}/files ${WORK_DIR}/home)
file(WRITE ${WORK_DIR}/files/volume.stepatt "{\n  \"format\": \"stepatt-design\",\n  \"version\": 1\n}\n")
file(COPY_FILE ${WORK_DIR}/files/volume.stepatt ${WORK_DIR}/files/renamed.json)
foreach(name volume.stepatt VOLUME.STEPATT renamed.json)
    if(name STREQUAL "VOLUME.STEPATT")
        file(COPY_FILE ${WORK_DIR}/files/volume.stepatt ${WORK_DIR}/files/${name})
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_DIRS=${prefix}/share:/usr/share
                            XDG_DATA_HOME=${WORK_DIR}/home
                            ${GIO} info --attributes=standard::content-type ${WORK_DIR}/files/${name}
                    OUTPUT_VARIABLE info RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT info MATCHES "standard::content-type: application/x-stepatt-design")
        message(SEND_ERROR "${name} is not told as a design file: ${info}")
    endif()
endforeach()
if(NOT icon STREQUAL "Icon=${APP_ID}")
    message(SEND_ERROR "desktop entry shows '${icon}', not the installed icon ${APP_ID}")
endif()

# Each icon is as large as its folder says. PNG header: the width and height are the big-endian
# words at bytes 16 and 20.
foreach(size IN LISTS STEPATT_ICON_SIZES)
    set(png ${prefix}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
    file(READ ${png} width OFFSET 16 LIMIT 4 HEX)
    file(READ ${png} height OFFSET 20 LIMIT 4 HEX)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT width EQUAL size OR NOT height EQUAL size)
        message(SEND_ERROR "the ${size}x${size} icon is ${width} by ${height} pixels")
    endif()
endforeach()

# AppStream's own check of the installed tree: the metainfo, its launchable desktop entry and
# that entry's icon must be where the software centres look for them.
stepatt_check_appstream(${KNOWN} ${APPSTREAMCLI} validate-tree --no-net --pedantic ${prefix})
