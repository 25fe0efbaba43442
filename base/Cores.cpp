#include "base/Cores.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <semaphore>
#include <thread>
#include <utility>
#include <vector>

namespace base {

namespace {

// A part's exception, kept for the caller: the first one of a call.
class Failure {
public:
    void keep() {
        std::lock_guard lock(mutex_);
        if (!first_) first_ = std::current_exception();
    }
    void rethrow() {
        if (first_) std::rethrow_exception(std::exchange(first_, nullptr));
    }

private:
    std::mutex mutex_;
    std::exception_ptr first_;
};

void runPart(void (*call)(const void*, std::size_t), const void* part, std::size_t t,
             Failure& failure) {
    try {
        call(part, t);
    } catch (...) {
        failure.keep();
    }
}

// The threads that run the parts after the first. They live as long as the
// process and wait between calls, each on a semaphore of its own, so a call
// wakes each of its threads directly; one call at a time has them (the caller
// holds `use_` throughout, so a part that calls again does not get them).
class Workers {
public:
    // False when another call has them: the caller starts its own threads.
    bool run(std::size_t threads, void (*call)(const void*, std::size_t), const void* part) {
        std::unique_lock use(use_, std::try_to_lock);
        if (!use.owns_lock()) return false;
        // A thread is kept only once it runs, so every kept one answers a wake.
        threads_.reserve(threads - 1);
        while (threads_.size() + 1 < threads) {
            auto worker = std::make_unique<Worker>();
            worker->thread =
                std::thread([this, t = threads_.size() + 1, w = worker.get()] { serve(t, *w); });
            threads_.push_back(std::move(worker));
        }
        Failure failure;
        call_ = call;
        part_ = part;
        failure_ = &failure;
        pending_.store(threads - 1, std::memory_order_relaxed);
        for (std::size_t t = 1; t < threads; ++t)
            threads_[t - 1]->wake.release();
        runPart(call, part, 0, failure);
        done_.acquire();
        failure.rethrow();
        return true;
    }

private:
    struct Worker {
        std::binary_semaphore wake{0};
        std::thread thread;
    };

    // Thread t runs part t of each call it is woken for.
    void serve(std::size_t t, Worker& self) {
        for (;;) {
            self.wake.acquire();
            runPart(call_, part_, t, *failure_);
            if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) done_.release();
        }
    }

    std::mutex use_;
    std::vector<std::unique_ptr<Worker>> threads_; // threads_[t - 1] runs part t
    // Written before the threads are woken, read by them after: the
    // semaphores order the two.
    void (*call_)(const void*, std::size_t) = nullptr;
    const void* part_ = nullptr;
    Failure* failure_ = nullptr;
    std::atomic<std::size_t> pending_{0};
    std::binary_semaphore done_{0};
};

// Never destroyed: its threads wait until the process ends. A child made by
// fork has none of them, so it starts a set of its own (the parent's is left
// as it was, perhaps in use, since the child cannot know).
std::atomic<Workers*> kept{nullptr};

Workers& workers() {
    static const bool forks = [] {
        ::pthread_atfork(nullptr, nullptr, [] { kept.store(new Workers); });
        return true;
    }();
    (void)forks;
    Workers* w = kept.load();
    if (!w) {
        Workers* fresh = new Workers;
        if (kept.compare_exchange_strong(w, fresh))
            w = fresh;
        else
            delete fresh;
    }
    return *w;
}

} // namespace

void runParts(std::size_t threads, void (*call)(const void*, std::size_t), const void* part) {
    if (workers().run(threads, call, part)) return;
    Failure failure;
    std::vector<std::thread> own;
    own.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t)
        own.emplace_back([&, t] { runPart(call, part, t, failure); });
    runPart(call, part, 0, failure);
    for (auto& thread : own)
        thread.join();
    failure.rethrow();
}

std::size_t threadsFor(std::size_t work, std::size_t perThread) {
    return std::clamp<std::size_t>(
        std::min(static_cast<std::size_t>(usableCores()), work / perThread), 1, 8);
}

int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    const unsigned all = std::thread::hardware_concurrency();
    return all > 0 ? static_cast<int>(all) : 1;
}

} // namespace base
