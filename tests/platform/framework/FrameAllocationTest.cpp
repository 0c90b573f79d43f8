// A frame of the framework allocates nothing on the heap: events, tasks, statistics, present.
// This program counts every operator new while a steady run of frames goes on.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/framework/Framework.h"

// The replacement pairs malloc with free on purpose; the compiler cannot see both halves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
} // namespace

// Every non-aligned form is replaced, so whatever a library allocates with one form and frees
// with another stays paired (malloc and free underneath).
namespace {
void* Allocate(std::size_t size) noexcept {
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size != 0 ? size : 1);
}
void* AllocateOrThrow(std::size_t size) {
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

TEST(FrameAllocation, SteadyFramesAllocateNothing) {
    namespace fw = framework;
    fw::Options options;
    options.headless = true;
    options.frames = 60;
    double now = 0;
    fw::SetClock([&] { return now; });
    long frame = 0, allocationsAtStart = 0, allocationsAtEnd = 0;
    fw::SetCallbackFrameMove([&](gfx::Device&, double, float) {
        now += 0.3; // the statistics line is rebuilt every frame: the worst case
        ++frame;
        if (frame == 10) {
            allocationsAtStart = g_allocations.load();
            g_counting = true;
        } else if (frame == 59) {
            g_counting = false;
            allocationsAtEnd = g_allocations.load();
        }
    });
    ASSERT_EQ(fw::Init(options), S_OK);
    ASSERT_EQ(fw::CreateWindow("allocations", 0, 0), S_OK);
    ASSERT_EQ(fw::CreateDevice(0, true, 64, 48, nullptr, nullptr), S_OK);
    EXPECT_EQ(fw::MainLoop(), 0);
    fw::SetClock(nullptr);
    EXPECT_EQ(frame, 60);
    EXPECT_EQ(allocationsAtEnd - allocationsAtStart, 0);
}
