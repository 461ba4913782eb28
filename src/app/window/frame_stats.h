#pragma once
// Frame-time figures of `hunt play --bench-frames`: median and 99th percentile by nearest rank.
#include <cstddef>
#include <string>
#include <vector>

namespace hunt::window {

struct FrameStats {
    size_t count = 0;
    double median = 0; // milliseconds
    double p99 = 0;
    double mean = 0;
    double worst = 0;
};

// Nearest-rank percentile (0 < q <= 1) of a non-empty list; 0 for an empty one.
double percentile(std::vector<double> values, double q);
FrameStats summarize(const std::vector<double>& millis);
// "median 4.21 ms, p99 9.80 ms (N frames)".
std::string describe(const FrameStats& s);

// Peak resident memory of this process so far, in megabytes.
double peakMemoryMb();
// Processor time this process has used so far, all its threads together, in milliseconds.
double processCpuMs();

} // namespace hunt::window
