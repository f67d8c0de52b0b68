// SPDX-License-Identifier: GPL-3.0-or-later
// The one source of stepatt_qt_pch (cmake/QtTargets.cmake): the target exists to compile the
// precompiled header that every Qt target of the project shares.
