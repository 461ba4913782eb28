#include "app/window/quality_probe.h"

#include "app/window/frame_stats.h"

namespace hunt::window {

RenderOptions::Quality pickQuality(const std::vector<double>& frameMs) {
    if (frameMs.empty()) return RenderOptions::Quality::Medium;
    double median = summarize(frameMs).median;
    if (median > 14) return RenderOptions::Quality::Low;
    // High draws three to four times what medium does where the processor draws the pixels:
    // only a medium frame under a quarter of the 60 Hz frame leaves it room.
    if (median < 4.2) return RenderOptions::Quality::High;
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
