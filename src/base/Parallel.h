// Running one piece of work over several threads, for the dictionary's loads and indexes: the
// number of processors, and a call of work(0) to work(n - 1) spread over up to n threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <sched.h>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// A thread that is joined when it is destroyed. C++ libraries without std::jthread (emscripten's)
// get a stand-in that does the same for the way RunInParallel uses it.
#if defined(__cpp_lib_jthread)
using TJoiningThread = std::jthread;
#else
class TJoiningThread {
public:
    template <typename TFunction>
    explicit TJoiningThread(TFunction&& function) : Thread(std::forward<TFunction>(function)) {}
    TJoiningThread(TJoiningThread&&) noexcept = default;
    TJoiningThread& operator=(TJoiningThread&&) = delete;
    ~TJoiningThread() {
        if (Thread.joinable()) {
            Thread.join();
        }
    }
    void join() { Thread.join(); }

private:
    std::thread Thread;
};
#endif

// The processors this program may run on, asked once: those of its affinity mask where the
// system tells it (as under taskset or a container's CPU set), else all the machine's.
inline std::size_t Workers() {
    static const std::size_t workers = [] {
#if defined(__linux__) && defined(CPU_COUNT)
        cpu_set_t set;
        if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
            return static_cast<std::size_t>(CPU_COUNT(&set));
        }
#endif
        return static_cast<std::size_t>(std::max(1U, std::thread::hardware_concurrency()));
    }();
    return workers;
}

// Calls work(0) to work(n - 1), each once, in that order of starting, on up to threads threads
// (the calling thread among them); where no thread can be started the calling thread does the
// rest. The first exception of any call is thrown again here once all have ended.
template <typename TWork> void RunInParallel(std::size_t n, std::size_t threads, TWork work) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto drain = [&next, &failure, &failureLock, &work, n] {
        for (std::size_t i; (i = next.fetch_add(1)) < n;) {
            try {
                work(i);
            } catch (...) {
                std::lock_guard<std::mutex> lock(failureLock);
                if (!failure) {
                    failure = std::current_exception();
                }
            }
        }
    };
    std::vector<TJoiningThread> helpers;
    for (std::size_t i = 1; i < std::min(n, threads); ++i) {
        try {
            helpers.emplace_back(drain);
        } catch (const std::system_error&) {
            break; // the threads started, and this one, share the work
        }
    }
    drain();
    for (TJoiningThread& helper : helpers) {
        helper.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// The same on up to n threads, one for each call.
template <typename TWork> void RunInParallel(std::size_t n, TWork work) {
    RunInParallel(n, n, work);
}
