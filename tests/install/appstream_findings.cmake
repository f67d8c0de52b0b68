# SPDX-License-Identifier: GPL-3.0-or-later
# stepatt_check_appstream(KNOWN_FILE COMMAND...): runs an `appstreamcli validate... --pedantic`
# command and fails on a failed validation, on any finding that KNOWN_FILE does not list and on
# any entry of KNOWN_FILE that the validator did not report.
function(stepatt_check_appstream known_file)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)
    message("${output}")
    if(NOT result EQUAL 0)
        message(SEND_ERROR "the validation failed (${result})")
    endif()

    file(STRINGS ${known_file} known REGEX "^[^#]")
    # A finding reads "I: <component id>:<line>: <tag> <argument>".
    string(REGEX MATCHALL "(^|\n) *[EWIP]: [^\n]*" findings "${output}")
    set(reported)
    foreach(finding IN LISTS findings)
        string(REGEX REPLACE "^\n? *[EWIP]: [^ ]+: " "" tag "${finding}")
        list(APPEND reported "${tag}")
        if(NOT tag IN_LIST known)
            string(STRIP "${finding}" finding)
            message(SEND_ERROR "finding not accepted in ${known_file}: ${finding}")
        endif()
    endforeach()
    foreach(tag IN LISTS known)
        if(NOT tag IN_LIST reported)
            message(SEND_ERROR "${known_file} accepts '${tag}', which is no longer reported")
        endif()
    endforeach()
endfunction()
