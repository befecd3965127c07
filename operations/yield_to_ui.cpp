/*
 * Keeps two process-wide hooks in function-local statics. One is an event pump that yieldToUi runs
 * only after kInterval has passed since its last run. The other is a runner for jobs, which
 * runOffUiThread replaces by a direct call while unset.
 */
#include "operations/yield_to_ui.h"

#include <chrono>

namespace lcr {

namespace {

constexpr auto kInterval = std::chrono::milliseconds(10);

struct Pump {
    std::function<void()> hook;
    std::chrono::steady_clock::time_point lastRun{};
};

Pump& pump() {
    static Pump p;
    return p;
}

std::function<void(const std::function<void()>&)>& offUiThreadRunner() {
    static std::function<void(const std::function<void()>&)> runner;
    return runner;
}

}  // namespace

void setYieldToUiHook(std::function<void()> hook) {
    pump().hook = std::move(hook);
}

bool yieldToUi(const std::function<void()>& beforeEvents) {
    Pump& p = pump();
    if (!p.hook) {
        // With no hook set, neither the clock nor beforeEvents is touched.
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now - p.lastRun < kInterval) {
        return false;
    }
    if (beforeEvents) {
        beforeEvents();
    }
    p.hook();
    // Taken after the hook returns, so the interval counts from the end of the hook: a hook that
    // takes 50 ms is still followed by a 10 ms wait.
    p.lastRun = std::chrono::steady_clock::now();
    return true;
}

void setOffUiThreadRunner(std::function<void(const std::function<void()>&)> runner) {
    offUiThreadRunner() = std::move(runner);
}

void runOffUiThread(const std::function<void()>& job) {
    if (const auto& runner = offUiThreadRunner()) {
        runner(job);
    } else {
        // Without a runner the job runs on the calling thread before this returns.
        job();
    }
}

}  // namespace lcr
