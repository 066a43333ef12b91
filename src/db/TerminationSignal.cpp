/*
 * Hands SIGINT and SIGTERM to a replaceable handler. Both are blocked in the calling thread, and
 * in the threads it later starts, while one detached thread collects them with sigwait and runs
 * the current handler.
 */
#include "TerminationSignal.h"

#include <cstdlib>
#include <mutex>
#include <thread>

#if defined(__unix__)
#include <csignal>
#include <pthread.h>
#endif

namespace {

std::mutex& guard() {
    static std::mutex m;
    return m;
}

std::function<void()>& current() {
    static std::function<void()> h;
    return h;
}

} // namespace

void setTerminationHandler(std::function<void()> handler) {
    const std::lock_guard lock(guard());
    current() = std::move(handler);
}

void takeTerminationSignals() {
#if defined(__unix__)
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0)
        return;
    std::thread([set] {
        for (;;) {
            int signal = 0;
            if (sigwait(&set, &signal) != 0)
                continue;
            std::function<void()> handler;
            {
                const std::lock_guard lock(guard());
                // The handler is copied under the lock and run outside it, so it may itself call
                // setTerminationHandler.
                handler = current();
            }
            if (!handler)
                std::_Exit(128 + signal);
            handler();
        }
    }).detach();
#endif
}
