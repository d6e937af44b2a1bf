// How the frames' thread paces decoding of its own where no worker thread can
// start: what a picture is expected to cost, and whether it goes in this frame.
#pragma once

#include <algorithm>

namespace eng {

class InlinePacing {
public:
    // What a frame spends on the warm-up.
    static constexpr double kBudgetMs = 4;
    // A picture over the budget goes alone, in a frame that has done nothing
    // else for the warm-up: one frame late on a slow tablet, where the same
    // work at its first use would add to the stall of the tap that needs it.
    // One costlier than this is left for its first use.
    static constexpr double kAloneMostMs = 3 * kBudgetMs;

    enum class Turn { Now, NextFrame, Never };
    // `spentMs` of this frame's budget is gone; `tookAny` when a file went already.
    static Turn turnOf(double costMs, double spentMs, bool tookAny) {
        if (costMs > kAloneMostMs) return Turn::Never;
        if (costMs > kBudgetMs) return tookAny ? Turn::NextFrame : Turn::Now;
        return costMs <= kBudgetMs - spentMs ? Turn::Now : Turn::NextFrame;
    }
    static bool goesAlone(double costMs) { return costMs > kBudgetMs; }

    double expectedMs(double decodeMs, double pixels) const { return decodeMs + pixels * msPerPixel(); }
    // What framing a picture took beyond its decoding. The rate is that of all
    // pictures framed so far together, so that neither a coarse clock (a tenth
    // of a millisecond in a page without cross-origin isolation) on a small
    // picture nor one pause makes every large picture look too costly.
    void learn(double ms, double pixels) {
        framedMs_ += std::max(0.0, ms);
        framedPixels_ += std::max(0.0, pixels);
    }
    double msPerPixel() const { return framedMs_ / framedPixels_; }

private:
    // Starts as if a quarter of a megapixel had been framed at 4 ns a pixel.
    static constexpr double kPriorPixels = 262144;
    double framedMs_ = kPriorPixels * 4e-6, framedPixels_ = kPriorPixels;
};

}  // namespace eng
