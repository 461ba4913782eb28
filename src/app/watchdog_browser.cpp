#include "app/watchdog.h"

// In a browser there is no second thread to watch the frames from: a page whose script hangs
// is the browser's to stop, and it tells the player so itself. The marks stay, to cost nothing.
namespace hunt {

Watchdog::Busy::Busy() {}
Watchdog::Busy::~Busy() {}

Watchdog::Watchdog(Ending end, Ending abandon, Limits limits, std::function<bool()> stopAsked)
    : end_(std::move(end)), abandon_(std::move(abandon)), stopAsked_(std::move(stopAsked)),
      limits_(limits) {}

Watchdog::~Watchdog() {
    done_ = true;
}

bool Watchdog::doneWithin(std::unique_lock<std::mutex>&, double) {
    return true;
}

void Watchdog::watch() {}

} // namespace hunt
