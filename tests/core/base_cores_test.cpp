// The one fan-out of work onto threads: each part runs once, on threads kept
// from call to call, whoever calls and whatever a part throws.
#include "base/Cores.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `threads` parts, each adding its number once; the parts run at once
// (each waits until all have begun), so none can be run after another.
void expectEachPartOnceAtOnce(std::size_t threads) {
    std::vector<std::atomic<int>> ran(threads);
    std::atomic<std::size_t> begun{0};
    base::onThreads(threads, [&](std::size_t t) {
        ++begun;
        while (begun.load() < threads)
            std::this_thread::yield();
        ++ran[t];
    });
    for (std::size_t t = 0; t < threads; ++t)
        ASSERT_EQ(ran[t].load(), 1) << "part " << t << " of " << threads;
}

TEST(OnThreads, RunsEachPartOnceAndAllAtOnceCallAfterCall) {
    // Growing, shrinking and growing again: the kept threads serve any count.
    for (const std::size_t threads : {1, 2, 8, 3, 16, 5, 2, 9})
        expectEachPartOnceAtOnce(threads);
    for (int round = 0; round < 200; ++round)
        expectEachPartOnceAtOnce(1 + round % 8);
}

TEST(OnThreads, ACallFromAPartAndCallsFromSeveralThreadsAllComplete) {
    std::atomic<int> inner{0};
    base::onThreads(4, [&](std::size_t) { base::onThreads(3, [&](std::size_t) { ++inner; }); });
    EXPECT_EQ(inner.load(), 12);

    std::atomic<int> parts{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < 6; ++c)
        callers.emplace_back([&] {
            for (int round = 0; round < 50; ++round)
                base::onThreads(4, [&](std::size_t) { ++parts; });
        });
    for (auto& caller : callers)
        caller.join();
    EXPECT_EQ(parts.load(), 6 * 50 * 4);
}

// A part that throws, on the calling thread or another: the call waits for
// every part, then throws that exception, and the next call runs as usual.
TEST(OnThreads, APartsExceptionReachesTheCallerOnceEveryPartIsDone) {
    for (const std::size_t thrower : {0, 3}) {
        std::atomic<int> done{0};
        try {
            base::onThreads(6, [&](std::size_t t) {
                if (t == thrower) throw std::runtime_error("part " + std::to_string(t));
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ++done;
            });
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "part " + std::to_string(thrower));
        }
        EXPECT_EQ(done.load(), 5);
        expectEachPartOnceAtOnce(6);
    }
}

// A child made by fork has none of its parent's kept threads: it runs its
// parts on threads of its own instead of waiting for them.
TEST(OnThreads, AForkedChildRunsItsPartsOnThreadsOfItsOwn) {
    expectEachPartOnceAtOnce(4); // the parent's threads are kept now
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<int> parts{0};
        base::onThreads(4, [&](std::size_t) { ++parts; });
        ::_exit(parts.load() == 4 ? 0 : 1);
    }
    int status = 0;
    // A child waiting for its parent's threads would never end: it is given
    // ten seconds.
    for (int waited = 0; waited < 1000 && ::waitpid(child, &status, WNOHANG) == 0; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (::waitpid(child, &status, WNOHANG) == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the child waited for its parent's threads";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
