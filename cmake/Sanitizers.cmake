# SPDX-License-Identifier: GPL-3.0-or-later
# Sanitizer build of our own code: AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer. Every target of this project gets the flags; prebuilt libraries
# (Qt, QCustomPlot, GoogleTest) stay as they are. Any finding aborts the program at once, so a
# test that trips a sanitizer fails.
#
#   cmake -S . -B build-san -DSTEPATT_SANITIZE=ON
#
# Run the tests through scripts/sanitizer-tests, which sets the runtime options and the
# suppressions for leaks inside third-party libraries.
option(STEPATT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(STEPATT_SANITIZE)
    set(STEPATT_SANITIZER_FLAGS
        -fsanitize=address,undefined
        -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    add_compile_options(${STEPATT_SANITIZER_FLAGS})
    # -O1, as the sanitizers' documentation advises: the instrumented code runs at a reasonable
    # speed and compiles in far less time than at -O2, and its reports stay close to the source.
    # -g1: the line tables, which is what a report's stack traces are read from; without the
    # descriptions of local variables, which take a third of the compile time. Both come after
    # the build type's options and so replace them.
    add_compile_options(-O1 -g1)
    add_link_options(-fsanitize=address,undefined)
    # Lets tests scale down work that the instrumentation makes slow.
    add_compile_definitions(STEPATT_SANITIZED=1)
endif()

# stepatt_add_preload_library(NAME source...): a library that tests preload into programs,
# theirs and others (pdftotext, the shell). It is built without the sanitizers, which clang
# links into executables only: an instrumented library would not load into a program without
# their runtime.
function(stepatt_add_preload_library name)
    add_library(${name} MODULE ${ARGN})
    if(STEPATT_SANITIZE)
        target_compile_options(${name} PRIVATE -fno-sanitize=all)
        target_link_options(${name} PRIVATE -fno-sanitize=all)
    endif()
endfunction()
