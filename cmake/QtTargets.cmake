# SPDX-License-Identifier: GPL-3.0-or-later
# How every Qt target of the project is made, so that a new one is made the same way:
#
#   stepatt_add_qt_library(NAME source...)      a static library
#   stepatt_add_qt_executable(NAME source...)   a program
#   stepatt_qt_target(NAME)                     a target made otherwise (the Qt tests)
#
# Each of them links the Qt modules the program is built on (Widgets, PrintSupport and
# QCustomPlot), so that they all compile with the same Qt flags and share one precompiled
# header of Qt and QCustomPlot: it is parsed once per build instead of once per source file,
# which is most of the time a Qt source takes to compile. Qt Test stays out of it, as it
# defines each test's folders as macros. moc runs only for a target where a source, or the
# header of the same name, declares a Q_OBJECT, Q_GADGET or Q_NAMESPACE.
#
# The precompiled header only makes the build faster: scripts/lint reads the sources without
# it, so that a missing #include still shows, and -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds
# without it.
set(STEPATT_QT_LIBRARIES Qt6::Widgets Qt6::PrintSupport QCustomPlotQt6::QCustomPlotQt6)

# The target that compiles the shared header; every Qt target reuses it.
add_library(stepatt_qt_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/precompiled_header.cpp)
target_link_libraries(stepatt_qt_pch PRIVATE ${STEPATT_QT_LIBRARIES})
target_precompile_headers(stepatt_qt_pch PRIVATE
    <QtWidgets/QtWidgets> <QtPrintSupport/QtPrintSupport> <qcustomplot.h>)

# Sets `result` to whether moc has work in target `name`, by the rule AUTOMOC itself follows:
# a source, or the header of the same name beside it. A target without such a class is
# configured again when one of those files changes, in case one is added.
function(stepatt_needs_moc name result)
    get_target_property(sources ${name} SOURCES)
    get_target_property(folder ${name} SOURCE_DIR)
    set(scanned)
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
        cmake_path(REPLACE_EXTENSION source LAST_ONLY .h OUTPUT_VARIABLE header)
        foreach(file IN ITEMS ${source} ${header})
            if(EXISTS ${file} AND NOT file IN_LIST scanned)
                file(STRINGS ${file} declared REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
                if(declared)
                    set(${result} ON PARENT_SCOPE)
                    return()
                endif()
                list(APPEND scanned ${file})
            endif()
        endforeach()
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${scanned})
    set(${result} OFF PARENT_SCOPE)
endfunction()

function(stepatt_qt_target name)
    target_link_libraries(${name} PRIVATE ${STEPATT_QT_LIBRARIES})
    target_precompile_headers(${name} REUSE_FROM stepatt_qt_pch)
    stepatt_needs_moc(${name} moc)
    set_target_properties(${name} PROPERTIES AUTOMOC ${moc})
endfunction()

function(stepatt_add_qt_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    stepatt_qt_target(${name})
endfunction()

function(stepatt_add_qt_executable name)
    add_executable(${name} ${ARGN})
    stepatt_qt_target(${name})
endfunction()
