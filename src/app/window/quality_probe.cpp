#include "app/window/quality_probe.h"

#include "app/window/frame_stats.h"

namespace hunt::window {

RenderOptions::Quality pickQuality(const std::vector<double>& frameMs) {
    if (frameMs.empty()) return RenderOptions::Quality::Medium;
    double median = summarize(frameMs).median;
    if (median > 14) return RenderOptions::Quality::Low;
    if (median < 7) return RenderOptions::Quality::High;
    return RenderOptions::Quality::Medium;
}

bool QualityProbe::afterFrame(double ms) {
    if (++seen_ <= kSkipFrames) return false;
    ms_.push_back(ms);
    if (int(ms_.size()) < kMeasureFrames) return false;
    choice_ = pickQuality(ms_);
    return true;
}

} // namespace hunt::window
