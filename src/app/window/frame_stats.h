#pragma once
// Frame-time figures of `hunt play --bench-frames`: percentiles by nearest rank and the share of
// frames that miss 60 Hz.
#include <cstddef>
#include <string>
#include <vector>

namespace hunt::window {

constexpr double kFrame60HzMs = 1000.0 / 60;

struct FrameStats {
    size_t count = 0;
    double median = 0; // milliseconds
    double p95 = 0;
    double p99 = 0;
    double over60Hz = 0; // share of frames longer than 16.7 ms (0..1)
    double mean = 0;
    double worst = 0;
};

// Nearest-rank percentile (0 < q <= 1) of a non-empty list; 0 for an empty one.
double percentile(std::vector<double> values, double q);
FrameStats summarize(const std::vector<double>& millis);
// "median 4.21 ms, p95 .., p99 9.80 ms, mean .., worst .., over 16.7 ms 0.5% (N frames)".
std::string describe(const FrameStats& s);

// Peak resident memory of this process so far, in megabytes.
double peakMemoryMb();
// Processor time this process has used so far, all its threads together, in milliseconds.
double processCpuMs();

} // namespace hunt::window
