# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DBUILD_DIR=... -DWORK_DIR=... -DCPACK=... -DDPKG_DEB=... -DDPKG_QUERY=... -DOBJDUMP=...
#       -DAPP_ID=... -DCHANGELOG=... -P check_debian_package.cmake
# Builds the Debian package and checks its contents, that its version is the newest one of its
# changelog, and that it depends on the package of every shared library its programs need, and
# on the fonts. The package stays in WORK_DIR for the checks that follow.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB deb ${WORK_DIR}/stepatt_*.deb)
list(LENGTH deb deb_count)
if(NOT result EQUAL 0 OR NOT deb_count EQUAL 1)
    message(FATAL_ERROR "cpack made no single stepatt_*.deb (${result}):\n${output}")
endif()

set(root ${WORK_DIR}/root)
execute_process(COMMAND ${DPKG_DEB} --extract ${deb} ${root} COMMAND_ERROR_IS_FATAL ANY)
foreach(file IN LISTS STEPATT_INSTALLED_FILES)
    if(NOT EXISTS ${root}/usr/${file})
        message(SEND_ERROR "not in the package: /usr/${file}")
    endif()
endforeach()

execute_process(COMMAND ${DPKG_DEB} --field ${deb} Version OUTPUT_VARIABLE version
                COMMAND_ERROR_IS_FATAL ANY)
string(STRIP "${version}" version)
file(STRINGS ${CHANGELOG} heading LIMIT_COUNT 1)
string(FIND "${heading}" "stepatt (${version}) " position)
if(NOT position EQUAL 0)
    message(SEND_ERROR "the package's version ${version} is not the newest of its changelog: "
                       "${heading}")
endif()

execute_process(COMMAND ${DPKG_DEB} --field ${deb} Depends OUTPUT_VARIABLE depends
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE " *\\([^)]*\\)" "" depends "${depends}")
string(STRIP "${depends}" depends)
string(REPLACE ", " ";" depends "${depends}")

function(require_dependency candidates what)
    foreach(package IN LISTS candidates)
        if(package IN_LIST depends)
            return()
        endif()
    endforeach()
    message(SEND_ERROR "the package does not depend on ${candidates} (for ${what}): ${depends}")
endfunction()

require_dependency(fonts-dejavu-core "the report's fonts")
execute_process(COMMAND ${DPKG_DEB} --field ${deb} Recommends OUTPUT_VARIABLE recommends
                COMMAND_ERROR_IS_FATAL ANY)
if(NOT recommends MATCHES "sigrok-cli")
    message(SEND_ERROR "the package does not recommend sigrok-cli (for reading a multimeter): "
                       "${recommends}")
endif()
foreach(program stepatt stepatt-report)
    execute_process(COMMAND ${OBJDUMP} -p ${root}/usr/bin/${program} OUTPUT_VARIABLE headers
                    COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${headers}")
    foreach(entry IN LISTS needed)
        string(REGEX REPLACE "NEEDED +" "" library "${entry}")
        execute_process(COMMAND ${DPKG_QUERY} --search "*/${library}" OUTPUT_VARIABLE owners
                        RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(SEND_ERROR "no installed package holds ${library}, needed by ${program}")
            continue()
        endif()
        string(REGEX MATCHALL "(^|\n)[^:,\n]+" owners "${owners}")
        list(TRANSFORM owners STRIP)
        list(REMOVE_DUPLICATES owners)
        require_dependency("${owners}" "${library} of ${program}")
    endforeach()
endforeach()
