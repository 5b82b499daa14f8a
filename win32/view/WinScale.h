#pragma once

#include <windows.h>

namespace orv {

// The form model is laid out in pixels at 96 pixels per inch; the window draws it at its
// monitor's scale. Every position, size, font height and picture size goes through here on its
// way to the Windows API, and every point and size coming back from it.
class WinScale {
public:
    static constexpr int kModelDpi = 96;

    explicit WinScale(int dpi = kModelDpi) : dpi_(dpi > 0 ? dpi : kModelDpi) {}
    int dpi() const { return dpi_; }

    // Model pixels on the screen: each edge scaled on its own, so that controls that touch in
    // the model touch on the screen too.
    int toScreen(int v) const { return MulDiv(v, dpi_, kModelDpi); }
    RECT toScreen(const RECT& r) const {
        return {toScreen(r.left), toScreen(r.top), toScreen(r.right), toScreen(r.bottom)};
    }
    // A line's width: never thinner than one pixel.
    int lineWidth(int model) const {
        const int w = toScreen(model);
        return w > 0 ? w : 1;
    }
    // A font height as the model gives it (positive: points; negative: the character height in
    // model pixels), in the screen's pixels, negative: the character height.
    int fontHeight(int height) const {
        return height > 0 ? -MulDiv(height, dpi_, 72) : toScreen(height);
    }

    // The screen's pixels in the model's.
    int toModel(int v) const { return MulDiv(v, kModelDpi, dpi_); }
    POINT toModel(POINT p) const { return {toModel(p.x), toModel(p.y)}; }

    // The scale of a window's monitor: GetDpiForWindow where the system has it (Windows 10
    // 1607 and later), else the screen's.
    static WinScale of(HWND w);

private:
    int dpi_;
};

} // namespace orv
