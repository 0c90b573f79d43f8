// A manual-reset event shared by name with other processes of the same user: one 16-byte POSIX
// shared-memory object holding the state as a futex word, so another process can test it or
// wait for it. The player sets and resets its events and never waits on them.
//
// The object "/dev/shm/lumivex-<euid>-<name>" (owner-only, 0600) outlives the processes that use
// it, as a page of tmpfs until the next boot: a watcher keeps waiting on the same object across
// player restarts, and the next creator takes it over. Layout, native byte order: uint32 magic
// 0x4C564556, uint32 version 1, uint32 size 16, uint32 state (bit 0 set; bits 1-31 count the sets,
// the futex word a waiter sleeps on). There is no lock in the object, so a process that dies
// holding or waiting on it leaves nothing that could stall another.
//
// Every operation may be called from any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace os {

class NamedEvent {
public:
    NamedEvent() = default; // no event: Set and Reset fail, IsSet is false
    ~NamedEvent();
    NamedEvent(NamedEvent&& other) noexcept;
    NamedEvent& operator=(NamedEvent&& other) noexcept;
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;

    // Creates the event or takes over the one that exists, and gives it initialState: its owner
    // decides what it says, whatever an earlier run that crashed left in it. A stale object of
    // the wrong size or contents is made whole again. False with the reason in error.
    static bool Create(const std::string& name, bool initialState, NamedEvent& event,
                       std::string& error);
    // Opens an existing event, as another process does; false when there is none.
    static bool Open(const std::string& name, NamedEvent& event, std::string& error);
    // Removes the name; handles already open keep working on the old object.
    static bool Remove(const std::string& name);
    // The shared-memory object's name for an event name ("/lumivex-1000-ReadyToExit").
    static std::string ObjectName(const std::string& name);

    bool valid() const { return state_ != nullptr; }
    bool Set();
    bool Reset();
    bool IsSet() const;
    // True when the event is set, or was set at some moment during the wait (a Set followed by
    // a Reset still releases a waiter); false after timeout.
    bool Wait(std::chrono::milliseconds timeout) const;

private:
    struct Shared {
        std::atomic<std::uint32_t> magic;
        std::uint32_t version;
        std::uint32_t size;
        std::atomic<std::uint32_t> state;
    };
    static_assert(sizeof(Shared) == 16, "the layout other processes read");
    static_assert(std::atomic<std::uint32_t>::is_always_lock_free, "a futex word");
    explicit NamedEvent(Shared* shared) : state_(shared) {}
    static bool Map(const std::string& name, bool create, NamedEvent& event, std::string& error);
    static bool Adopt(int fd, bool create, const std::string& object, Shared*& shared,
                      std::string& error);
    void Release();

    Shared* state_ = nullptr; // mapping of the object, one page
};

// Puts every event of this process under a scope of its own ("/lumivex-<euid>-<scope>-<name>"),
// so tests do not disturb a player running beside them. Empty (the default): the scope that the
// environment variable LUMIVEX_EVENT_SCOPE names (letters, digits, '_', '-', '.'), else none; so
// a host that runs the player in its own process, and two players side by side, can be kept apart.
void SetNamedEventScope(const std::string& scope);

} // namespace os
