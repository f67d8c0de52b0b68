// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace stepatt {

// The positions of a scroll bar that runs over more positions than its thumb can be dragged
// to, as PagedScrollBar has them.
class PagedPositions {
public:
    virtual int position() const = 0;
    // Brought into range, as the keys would move it.
    virtual void setPosition(int position) = 0;
    virtual int minimumPosition() const = 0;
    virtual int maximumPosition() const = 0;
    virtual int smallChange() const = 0;

protected:
    ~PagedPositions() = default;
};

} // namespace stepatt
