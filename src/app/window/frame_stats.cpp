/*
 * Turns a list of frame times into a FrameStats and one line of text, and reads the process's own
 * memory and processor use through getrusage. summarize takes its three percentiles from
 * percentile and leaves the fields at zero for an empty list; describe formats such a result. The
 * two getrusage readers return 0 when the call fails.
 */
#include "app/window/frame_stats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace hunt::window {

// The list comes by value because nth_element reorders it; the caller's frame order stays as it
// was.
double percentile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    q = std::clamp(q, 0.0, 1.0);
    // Nearest rank: the smallest value with at least q of the values at or below it.
    size_t rank = size_t(std::ceil(q * double(values.size())));
    // q = 0 gives rank 0, and rank - 1 would then wrap. Ten values at 0.5 give rank 5, the lower
    // of the two middle ones; 0.95 gives ceil(9.5) = 10, the largest.
    if (rank == 0) rank = 1;
    std::nth_element(values.begin(), values.begin() + long(rank - 1), values.end());
    return values[rank - 1];
}

FrameStats summarize(const std::vector<double>& millis) {
    FrameStats s;
    s.count = millis.size();
    if (millis.empty()) return s;
    s.median = percentile(millis, 0.5);
    s.p95 = percentile(millis, 0.95);
    s.p99 = percentile(millis, 0.99);
    s.over60Hz = double(std::count_if(millis.begin(), millis.end(),
                                      [](double ms) { return ms > kFrame60HzMs; })) /
                 double(millis.size());
    s.mean = std::accumulate(millis.begin(), millis.end(), 0.0) / double(millis.size());
    s.worst = *std::max_element(millis.begin(), millis.end());
    return s;
}

std::string describe(const FrameStats& s) {
    char line[200];
    std::snprintf(line, sizeof line,
                  "median %.2f ms, p95 %.2f ms, p99 %.2f ms, mean %.2f ms, worst %.2f ms, "
                  "over 16.7 ms %.1f%% (%zu frames)",
                  s.median, s.p95, s.p99, s.mean, s.worst, 100 * s.over60Hz, s.count);
    return line;
}

double peakMemoryMb() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

double processCpuMs() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

} // namespace hunt::window
