// Named events between processes: state seen through a second handle, waits released by a set in
// another process (also by a set reset at once), timeouts, names that must be refused, and
// objects left behind by crashed runs.
#include "platform/os/NamedEvent.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace {

using namespace std::chrono_literals;

// The tests share this one name; the scope set in SetUp keeps it apart from other runs.
constexpr const char* kName = "TestEvent";

// Waits for the child and folds both ways of ending into one number, as shells do: an exit code
// stays as it is, and death by SIGKILL gives 128 + 9 = 137. Waiting also clears the ended child
// from the process table.
int ExitCodeOf(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs body in a child process; its result is the child's exit code.
pid_t Spawn(const std::function<int()>& body) {
    // The child leaves through _exit, so it runs none of the exit handlers it inherited from the
    // test program and does not flush copied output a second time.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    return pid;
}

// A child that opens the event by name and waits for it: 0 released, 1 timed out, 2 no event.
pid_t SpawnWaiter() {
    // The child is a copy of this process and so has the same event scope; that is why the bare
    // name leads it to the same object.
    return Spawn([] {
        os::NamedEvent event;
        std::string error;
        if (!os::NamedEvent::Open(kName, event, error))
            return 2;
        // The limit turns a lost wake-up into exit code 1 instead of a test that hangs.
        return event.Wait(20s) ? 0 : 1;
    });
}

// Unknown means that the state could not be read, which the callers treat as a reason to skip and
// not as a failure.
enum class Blocked { Yes, No, Unknown };

// Bounded polling of the child's real state: in the futex wait, or ended.
Blocked WaitUntilBlockedInFutex(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
    // 20000 rounds of 500 microseconds make about 10 seconds, half of the 20 seconds that the
    // waiter stays in its wait.
    for (int attempt = 0; attempt < 20000; ++attempt) {
        std::ifstream in(path);
        std::string first;
        if (!(in >> first))
            return Blocked::Unknown;
        // The file starts with the number of the system call the process is blocked in, or with
        // the word running, in which case the loop goes on.
        if (first == std::to_string(SYS_futex))
            return Blocked::Yes;
        ::usleep(500);
    }
    return Blocked::No;
}

std::string ShmPath(const std::string& name) {
    // ObjectName already starts with a slash, and Linux keeps shared memory objects as files in
    // /dev/shm, so joining the two gives a path for stat and chown.
    return "/dev/shm" + os::NamedEvent::ObjectName(name);
}

class NamedEventTest : public ::testing::Test {
protected:
    // The process id in the scope keeps two test runs at the same time from meeting in one object.
    void SetUp() override { os::SetNamedEventScope("test" + std::to_string(::getpid())); }
    void TearDown() override {
        // Must come before the scope is cleared: the scope is part of the object's name, so
        // afterwards this would look for another object.
        os::NamedEvent::Remove(kName);
        os::SetNamedEventScope("");
    }

    // A failed create is recorded but does not stop the test, and the caller then gets a handle
    // that is not valid.
    os::NamedEvent Created(bool initialState = false) {
        os::NamedEvent event;
        std::string error;
        EXPECT_TRUE(os::NamedEvent::Create(kName, initialState, event, error)) << error;
        return event;
    }
    os::NamedEvent Opened() {
        os::NamedEvent event;
        std::string error;
        EXPECT_TRUE(os::NamedEvent::Open(kName, event, error)) << error;
        return event;
    }
};

TEST_F(NamedEventTest, ASecondHandleSeesEverySetAndReset) {
    // The object of the first round is still there in the second, left unset. Create must
    // therefore write the initial state into an existing object too, or the check for true would
    // fail.
    for (const bool initial : {false, true}) {
        os::NamedEvent owner = Created(initial);
        os::NamedEvent other = Opened();
        EXPECT_EQ(other.IsSet(), initial);
        EXPECT_TRUE(owner.Reset());
        EXPECT_FALSE(other.IsSet());
        EXPECT_TRUE(owner.Set());
        EXPECT_TRUE(owner.Set()); // manual reset: a second set changes nothing
        EXPECT_TRUE(other.IsSet());
        EXPECT_TRUE(other.Reset());
        EXPECT_FALSE(owner.IsSet());
    }
}

TEST_F(NamedEventTest, NamesThatMustBeRefused) {
    struct Row {
        std::string name;
        bool accepted;
    };
    // Length is tested on both sides of the limit, with 100 letters accepted and 101 refused. Dots
    // are allowed inside a name, but two dots alone are refused, as are a slash, a space and
    // letters outside ASCII.
    const Row rows[] = {
        {"VideoFilterInit", true},
        {"ready_to.exit-2", true},
        {std::string(100, 'a'), true},
        {"", false},
        {"a/b", false},
        {"with space", false},
        {"..", false},
        {std::string(101, 'a'), false},
        {"naïve", false},
    };
    for (const auto& row : rows) {
        os::NamedEvent event;
        std::string error;
        EXPECT_EQ(os::NamedEvent::Create(row.name, false, event, error), row.accepted) << row.name;
        EXPECT_EQ(event.valid(), row.accepted) << row.name;
        if (!row.accepted) {
            EXPECT_NE(error.find("invalid event name"), std::string::npos) << error;
        }
        os::NamedEvent::Remove(row.name);
    }
}

TEST_F(NamedEventTest, NoEventWithoutACreatorAndNoneAfterRemove) {
    os::NamedEvent event;
    std::string error;
    EXPECT_FALSE(os::NamedEvent::Open(kName, event, error));
    EXPECT_NE(error.find(os::NamedEvent::ObjectName(kName)), std::string::npos) << error;
    // A handle without an event answers false to each of these calls; the wait does not block and
    // nothing crashes.
    EXPECT_FALSE(event.Set());
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.Wait(1ms));
    { os::NamedEvent owner = Created(); }
    // The creator's handle is gone, the object stays for the processes that wait on it.
    os::NamedEvent kept = Opened();
    ASSERT_TRUE(os::NamedEvent::Remove(kName));
    // Removing takes away the name alone. New opens fail from here on, while kept still has the
    // memory mapped and goes on working.
    EXPECT_FALSE(os::NamedEvent::Open(kName, event, error));
    EXPECT_TRUE(kept.Set()); // a handle open before the removal still works
    EXPECT_TRUE(kept.IsSet());
}

TEST_F(NamedEventTest, ObjectIsOwnerOnlyAndNamedAfterTheUser) {
    os::NamedEvent event = Created();
    EXPECT_EQ(os::NamedEvent::ObjectName(kName), "/lumivex-" + std::to_string(::geteuid()) +
                                                     "-test" + std::to_string(::getpid()) + "-" +
                                                     kName);
    struct stat info {};
    ASSERT_EQ(::stat(ShmPath(kName).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_uid, ::geteuid());
}

TEST_F(NamedEventTest, WaitEndsAtItsTimeoutWhenNothingSetsIt) {
    os::NamedEvent event = Created();
    // A timeout of zero merely asks for the state, so the two kinds of wait are tested separately.
    EXPECT_FALSE(event.Wait(0ms));
    EXPECT_FALSE(event.Wait(30ms));
    event.Set();
    EXPECT_TRUE(event.Wait(0ms));
}

TEST_F(NamedEventTest, WaiterInAnotherProcessSeesAnEventAlreadySet) {
    os::NamedEvent event = Created(true);
    // The set came before the child existed. It is a lasting state and not a pulse, so the late
    // waiter returns at once.
    EXPECT_EQ(ExitCodeOf(SpawnWaiter()), 0);
}

TEST_F(NamedEventTest, WaiterInAnotherProcessTimesOutAndFindsNoEventAfterRemove) {
    os::NamedEvent event = Created();
    // Has its own short wait, since SpawnWaiter would take 20 seconds to time out. The separate
    // codes keep a timeout (1) apart from an event that was not found (2).
    const pid_t waiter = Spawn([] {
        os::NamedEvent opened;
        std::string error;
        return os::NamedEvent::Open(kName, opened, error) ? (opened.Wait(20ms) ? 0 : 1) : 2;
    });
    EXPECT_EQ(ExitCodeOf(waiter), 1);
    os::NamedEvent::Remove(kName);
    // This process still holds its handle, yet the child finds nothing, because the name is gone.
    EXPECT_EQ(ExitCodeOf(SpawnWaiter()), 2);
}

TEST_F(NamedEventTest, SetInThisProcessReleasesAWaiterInAnother) {
    struct Row {
        const char* what;
        bool resetAtOnce;
    };
    // In the second row the event may be unset again before the waiter gets to run. It must still
    // return as released, so looking at the current state after waking is not enough.
    for (const Row& row : {Row{"set", false}, Row{"set and reset at once", true}}) {
        os::NamedEvent event = Created();
        const pid_t waiter = SpawnWaiter();
        // The set must not come before the child really waits: a set and reset before that would
        // pass unseen, and the waiter would run into its timeout.
        const Blocked blocked = WaitUntilBlockedInFutex(waiter);
        if (blocked == Blocked::Unknown) {
            ::kill(waiter, SIGKILL);
            // Collects the killed child, so that it does not stay behind as a zombie after the
            // skip.
            ExitCodeOf(waiter);
            GTEST_SKIP() << "/proc/PID/syscall cannot be read here";
        }
        ASSERT_EQ(blocked, Blocked::Yes) << row.what;
        event.Set();
        if (row.resetAtOnce)
            event.Reset();
        EXPECT_EQ(ExitCodeOf(waiter), 0) << row.what;
    }
}

TEST_F(NamedEventTest, AWaiterKilledWhileWaitingLeavesNothingThatStalls) {
    os::NamedEvent event = Created();
    const pid_t waiter = SpawnWaiter();
    // The kill has to hit a process inside the wait; one that dies earlier would prove nothing
    // about what a waiter leaves behind.
    if (WaitUntilBlockedInFutex(waiter) != Blocked::Yes) {
        ::kill(waiter, SIGKILL);
        ExitCodeOf(waiter);
        GTEST_SKIP() << "the waiter's wait cannot be observed here";
    }
    ::kill(waiter, SIGKILL);
    EXPECT_EQ(ExitCodeOf(waiter), 128 + SIGKILL);
    // These calls would hang or fail if the dead waiter had taken a lock or a count with it.
    EXPECT_TRUE(event.Set());
    EXPECT_TRUE(event.IsSet());
    EXPECT_EQ(ExitCodeOf(SpawnWaiter()), 0);
}

// What a crashed or foreign run may leave under the name before the player creates its event.
struct StaleCase {
    const char* name;
    // Gets the full name of the shared memory object, not the short event name.
    std::function<void(const std::string& object)> leave;
};

// Puts raw bytes under an object's name without going through NamedEvent. The mode is set again
// after opening because shm_open cuts it by the umask, so 0644 could otherwise end up as 0600. A
// failed assertion returns from this helper alone, and the calling test goes on.
void WriteObject(const std::string& object, const std::string& bytes, mode_t mode) {
    const int fd = ::shm_open(object.c_str(), O_RDWR | O_CREAT | O_TRUNC, mode);
    ASSERT_GE(fd, 0);
    ::fchmod(fd, mode);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

TEST_F(NamedEventTest, StaleObjectsAreTakenOverUnset) {
    // An event takes 16 bytes, as the size check below shows, so the rows cover an object that is
    // too small, one of the right size with wrong contents, and one that is too large, besides a
    // wrong mode and a leftover set state.
    const StaleCase cases[] = {
        {"empty: the creator died before sizing it",
         [](const std::string& object) { WriteObject(object, "", 0600); }},
        {"the right size but not an event",
         [](const std::string& object) { WriteObject(object, std::string(16, '\xFF'), 0600); }},
        {"too large",
         [](const std::string& object) { WriteObject(object, std::string(4096, 'x'), 0600); }},
        {"readable by others", [](const std::string& object) { WriteObject(object, "", 0644); }},
        {"left set by a run killed with it mapped",
         [](const std::string&) {
             // The child kills itself while its handle is alive, so no destructor runs and the
             // event stays set. 137 shows that it came that far; 1 would mean that the create had
             // failed.
             EXPECT_EQ(ExitCodeOf(Spawn([] {
                           os::NamedEvent event;
                           std::string error;
                           if (os::NamedEvent::Create(kName, true, event, error))
                               ::raise(SIGKILL);
                           return 1;
                       })),
                       128 + SIGKILL);
         }},
    };
    for (const auto& row : cases) {
        row.leave(os::NamedEvent::ObjectName(kName));
        os::NamedEvent owner = Created(false);
        ASSERT_TRUE(owner.valid()) << row.name;
        // A second handle checks the object itself, so that a good state kept in the creator's
        // handle alone would not pass.
        os::NamedEvent other = Opened();
        EXPECT_FALSE(other.IsSet()) << row.name;
        owner.Set();
        EXPECT_TRUE(other.Wait(0ms)) << row.name;
        struct stat info {};
        ASSERT_EQ(::stat(ShmPath(kName).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << row.name;
        EXPECT_EQ(info.st_size, 16) << row.name;
        // The next row must find no object, or its leftover would be written into this one and
        // keep its mode and owner.
        os::NamedEvent::Remove(kName);
    }
}

TEST_F(NamedEventTest, OpenRefusesWhatIsNotAnEvent) {
    const std::string object = os::NamedEvent::ObjectName(kName);
    // An empty object, one of the right size filled with zeros, as it looks when sized but not yet
    // written, and one of the wrong size. Unlike Create, Open takes none of them over.
    for (const std::string& bytes : {std::string(), std::string(16, '\0'), std::string(64, 'x')}) {
        WriteObject(object, bytes, 0600);
        os::NamedEvent event;
        std::string error;
        EXPECT_FALSE(os::NamedEvent::Open(kName, event, error)) << bytes.size();
        EXPECT_NE(error.find(object), std::string::npos) << error;
        EXPECT_FALSE(event.valid());
    }
}

TEST_F(NamedEventTest, AnObjectOfAnotherUserIsRefused) {
    const std::string object = os::NamedEvent::ObjectName(kName);
    WriteObject(object, "", 0600);
    // Needs privilege, and a privileged process could open the object whatever its mode. The
    // refusal must therefore come from a check of the owner, in Create as well as in Open.
    if (::chown(ShmPath(kName).c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "only a privileged user can hand an object to another user";
    for (const bool create : {true, false}) {
        os::NamedEvent event;
        std::string error;
        EXPECT_FALSE(create ? os::NamedEvent::Create(kName, false, event, error)
                            : os::NamedEvent::Open(kName, event, error));
        EXPECT_NE(error.find("belongs to user 65534"), std::string::npos) << error;
        EXPECT_FALSE(event.valid());
    }
}

TEST_F(NamedEventTest, MovedHandleKeepsTheEvent) {
    os::NamedEvent first = Created();
    os::NamedEvent second = std::move(first);
    // The source of a move gives up the event, so that two handles do not both release the same
    // mapping.
    EXPECT_FALSE(first.valid());
    EXPECT_TRUE(second.Set());
    os::NamedEvent third;
    // Assignment into an existing handle is tested apart from construction, since each has its own
    // code path.
    third = std::move(second);
    EXPECT_TRUE(third.IsSet());
    // A fresh handle finds the same state, so the moved one is still bound to the shared object
    // and not to a copy.
    EXPECT_TRUE(Opened().IsSet());
}

} // namespace
