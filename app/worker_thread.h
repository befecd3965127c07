// Runs a search on a worker thread while the window's events go on, so that
// the window answers input during a long search: a keystroke is taken at
// once, and the handler it runs may set the search's stop flag. The app
// installs this as the runner of runOffUiThread (operations/yield_to_ui.h).
#pragma once

#include <functional>

namespace lcr {

// Runs `job` on a new thread, processes the window's events until the job
// has ended, then returns; an exception the job throws is thrown here.
void runOnWorkerThread(const std::function<void()>& job);

}  // namespace lcr
