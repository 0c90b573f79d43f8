// The instance lock: where its file lies, one holder at a time (also within one process), the
// holder's id in the file, and the files it refuses to lock.
#include "platform/os/InstanceLock.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/PlayerProcess.h"

namespace {

using Result = os::InstanceLock::Result;

TEST(InstanceLock, LivesInTheRuntimeFolderElseBesideTheNamedEvents) {
    // /dev/shm is shared by all users, so the name carries the user's id there; in the runtime
    // folder the name goes without it.
    const std::string shared = "/dev/shm/lumivex-" + std::to_string(::geteuid()) + "-x.lock";
    struct Case {
        const char* runtime;
        std::string expected;
    };
    const Case cases[] = {{"/run/user/7", "/run/user/7/lumivex-x.lock"},
                          {"run/user/7", shared}, // relative: not a runtime folder
                          {"", shared},
                          {nullptr, shared}};
    for (const Case& c : cases) {
        // A null value unsets the variable, so the last row differs from the empty string before
        // it, yet both must lead to the shared folder.
        ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
        EXPECT_EQ(os::InstanceLock::PathFor("x"), c.expected) << (c.runtime ? c.runtime : "unset");
    }
}

TEST(InstanceLock, OneHolderAtATimeNamedInTheFile) {
    TempDir dir;
    // Set before PathFor is asked, so that the path checked below and the one Acquire works out
    // are the same file in the test's own folder.
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().c_str());
    const std::string file = os::InstanceLock::PathFor("x");
    std::string error;
    // Two handles in one process: POSIX record locks belong to the process and would let the
    // second one through, so the exclusion must not rest on them.
    os::InstanceLock first, second;
    ASSERT_EQ(os::InstanceLock::Acquire("x", first, error), Result::Held) << error;
    EXPECT_TRUE(first.held());
    EXPECT_EQ(ReadWholeFile(file), std::to_string(::getpid()) + "\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask drops the file type bits, which stat returns in the same field.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(os::InstanceLock::Acquire("x", second, error), Result::HeldByAnother);
    EXPECT_FALSE(second.held());
    EXPECT_EQ(ReadWholeFile(file), std::to_string(::getpid()) + "\n") << "left as it was";

    // Moving hands the lock over without a gap: the new handle holds it, and second is still
    // turned away.
    os::InstanceLock moved = std::move(first);
    EXPECT_TRUE(moved.held());
    EXPECT_EQ(os::InstanceLock::Acquire("x", second, error), Result::HeldByAnother);
    moved.Release();
    // Release takes the id out of the file, so the file does not name a process that no longer
    // holds the lock.
    EXPECT_EQ(ReadWholeFile(file), "");
    // second was refused twice before this; a handle that failed can be used for another attempt.
    EXPECT_EQ(os::InstanceLock::Acquire("x", second, error), Result::Held) << error;
}

// Nothing is locked, written or followed where the file is not this user's own regular file; a
// file of this user that others may read is made owner-only.
TEST(InstanceLock, RefusesWhatIsNotTheUsersOwnFile) {
    struct Case {
        // Sets up the file at the lock's path and returns false when that fails, which stops the
        // test before anything is judged. other is a second path in the same folder, which just
        // the link row fills.
        const char* what;
        std::function<bool(const std::string& file, const std::string& other)> prepare;
        Result expected;
    };
    const Case cases[] = {
        {"a link to another file",
         [](const std::string& file, const std::string& other) {
             std::ofstream(other) << "keep";
             // Were the link followed, writing the holder's id would destroy the word keep in the
             // target, which is checked at the end of the loop.
             std::filesystem::create_symlink(other, file);
             return true;
         },
         Result::Unavailable},
        {"a folder",
         [](const std::string& file, const std::string&) {
             return std::filesystem::create_directory(file);
         },
         Result::Unavailable},
        {"the user's file, readable by all",
         [](const std::string& file, const std::string&) {
             std::ofstream(file) << "";
             // The mode given at creation is cut by the umask, so it is set outright to make the
             // file readable by others on any machine.
             return ::chmod(file.c_str(), 0644) == 0;
         },
         Result::Held},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().c_str());
        const std::string file = os::InstanceLock::PathFor("x"), other = dir / "other";
        ASSERT_TRUE(c.prepare(file, other)) << c.what;
        os::InstanceLock lock;
        std::string error;
        EXPECT_EQ(os::InstanceLock::Acquire("x", lock, error), c.expected) << c.what;
        EXPECT_EQ(lock.held(), c.expected == Result::Held) << c.what;
        if (c.expected == Result::Unavailable) {
            // The message must carry the path, so that a user can tell which file stands in the
            // way.
            EXPECT_NE(error.find(file), std::string::npos) << c.what << ": " << error;
        } else {
            struct stat st {};
            ASSERT_EQ(::stat(file.c_str(), &st), 0) << c.what;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << c.what;
        }
        if (std::filesystem::exists(other)) {
            EXPECT_EQ(ReadWholeFile(other), "keep")
                << c.what << ": nothing written through the link";
        }
    }
}

// In a folder others share, someone else's file must not decide whether this user gets a lock.
TEST(InstanceLock, RefusesAnotherUsersFile) {
    const passwd* nobody = ::getpwnam("nobody");
    // chown to another user needs root, and getpwnam returns null where the system has no such
    // user.
    if (::geteuid() != 0 || nobody == nullptr)
        GTEST_SKIP() << "giving a file to another user needs root";
    TempDir dir;
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().c_str());
    const std::string file = os::InstanceLock::PathFor("x");
    std::ofstream(file) << "";
    // Root can open this file whatever its mode, so the refusal has to come from comparing the
    // owner and not from a failed open.
    ASSERT_EQ(::chown(file.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    os::InstanceLock lock;
    std::string error;
    EXPECT_EQ(os::InstanceLock::Acquire("x", lock, error), Result::Unavailable);
    EXPECT_NE(error.find("not a regular file of this user"), std::string::npos) << error;
}

TEST(InstanceLock, AMissingFolderMakesNoLock) {
    TempDir dir;
    // The path is absolute, so it counts as a runtime folder although nothing is there. Acquire
    // neither creates it nor turns to the shared folder, but reports the system's error.
    ScopedEnv runtime("XDG_RUNTIME_DIR", (dir / "gone").c_str());
    os::InstanceLock lock;
    std::string error;
    EXPECT_EQ(os::InstanceLock::Acquire("x", lock, error), Result::Unavailable);
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

} // namespace
