# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DAPPSTREAMCLI=... -DMETAINFO=... -DKNOWN=... -P check_metainfo.cmake
# The metainfo passes AppStream's validation with its pedantic hints, apart from the findings
# that KNOWN accepts with their reasons.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/appstream_findings.cmake)

stepatt_check_appstream(${KNOWN} ${APPSTREAMCLI} validate --no-net --pedantic ${METAINFO})
