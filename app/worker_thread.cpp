#include "app/worker_thread.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <atomic>
#include <exception>
#include <memory>
#include <thread>

namespace lcr {

void runOnWorkerThread(const std::function<void()>& job) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        job();
        return;
    }
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        // An empty call queued to the window's thread wakes the loop below,
        // which waits for events.
        QMetaObject::invokeMethod(
            app, [] {}, Qt::QueuedConnection);
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    worker.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace lcr
