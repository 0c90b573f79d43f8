// How the DVD core talks to the application that owns it.
#pragma once

namespace dvd {

// A window's outer rectangle in screen coordinates.
struct DvdRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class IDvdCallback {
public:
    virtual void NotifyStatus() = 0;
    // Nothing raises it.
    virtual void NotifySpare() = 0;
    virtual void RequestExit() = 0;
    virtual DvdRect& QueryAppWindowRect(DvdRect& rect) = 0;
    virtual ~IDvdCallback() = default;
};

} // namespace dvd
