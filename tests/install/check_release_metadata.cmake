# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DVERSION=... -DSOURCE_DIR=... -DAPP_ID=... -P check_release_metadata.cmake
# The project's version, its newest entry in the Debian changelog, the newest release of the
# AppStream metainfo and the manual pages agree: a new version gets all of them.
cmake_minimum_required(VERSION 3.25)

# "stepatt (1.0.0-1) unstable; urgency=medium", and the entry's closing line with its date,
# " -- Name <mail>  Tue, 22 Dec 2026 02:26:58 +0000".
file(STRINGS ${SOURCE_DIR}/data/debian/changelog changelog)
list(GET changelog 0 heading)
if(NOT heading MATCHES "^stepatt \\(([^)-]+)-[0-9]+\\) ")
    message(FATAL_ERROR "the changelog does not start with an entry of stepatt: ${heading}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(SEND_ERROR "the changelog's newest entry is for ${CMAKE_MATCH_1}, not ${VERSION}")
endif()
list(FILTER changelog INCLUDE REGEX "^ -- ")
list(GET changelog 0 trailer)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT trailer MATCHES ", ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "no date in the changelog's newest entry: ${trailer}")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
string(REGEX REPLACE "^(.)$" "0\\1" month "${month}")
string(REGEX REPLACE "^(.)$" "0\\1" day "${day}")
set(changelog_date "${year}-${month}-${day}")

# The metainfo lists its releases newest first.
file(READ ${SOURCE_DIR}/data/${APP_ID}.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<release version=\"([^\"]*)\" date=\"([^\"]*)\"")
    message(FATAL_ERROR "the metainfo has no release with a version and a date")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(SEND_ERROR "the metainfo's newest release is ${CMAKE_MATCH_1}, not ${VERSION}")
endif()
if(NOT CMAKE_MATCH_2 STREQUAL changelog_date)
    message(SEND_ERROR "the metainfo dates ${VERSION} ${CMAKE_MATCH_2}, the changelog "
                       "${changelog_date}")
endif()

foreach(page stepatt.1 stepatt-report.1)
    file(STRINGS ${SOURCE_DIR}/man/${page} title REGEX "^\\.TH ")
    string(FIND "${title}" " \"stepatt ${VERSION}\" " found)
    if(found EQUAL -1)
        message(SEND_ERROR "the title of ${page} does not name stepatt ${VERSION}: ${title}")
    endif()
endforeach()
