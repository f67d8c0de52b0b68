// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QStringList>

namespace stepatt {

// A font of the first of `families` that is installed, asked for by that family alone: the
// toolkit then goes straight to its face, where a list or a missing family would first have it
// look up each missing name and its aliases. Where none of them is installed, the whole list
// with `hint`, for the toolkit's own fallback.
QFont installedFont(const QStringList& families, QFont::StyleHint hint);

} // namespace stepatt
