// SPDX-License-Identifier: GPL-3.0-or-later
// The one source of a target that exists to compile a precompiled header for the targets that
// share it: stepatt_qt_pch (cmake/QtTargets.cmake) and stepatt_gtest_pch (tests/support).
