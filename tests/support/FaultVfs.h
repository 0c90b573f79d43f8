// An SQLite VFS that wraps the default one and asks a hook before every write, truncate and
// sync of any file, so a test can fail (or end the process at) the Nth write of a save.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>

// Becomes SQLite's default VFS while it lives, so connections opened without naming a VFS go
// through it. Open puts a wrapper in front of the real file object, and SQLite's later calls
// arrive through kMethods: Write, Truncate and Sync ask the hook first, while the rest, except
// Fetch and Unfetch, pass straight on. The callbacks are static and find the hook and the real VFS
// in shared statics, so keep one instance at a time and close its connections before it goes.
class FaultVfs {
public:
    // Returning false fails that step with SQLITE_IOERR.
    using Hook = std::function<bool(const char* step, const std::string& path)>;

    explicit FaultVfs(Hook hook) {
        hook_() = std::move(hook);
        // Must come before registering: afterwards the default found would be this VFS, and Open
        // would call itself.
        real_() = sqlite3_vfs_find(nullptr);
        vfs_ = *real_();
        vfs_.zName = "fault";
        // SQLite allocates szOsFile bytes per file, so one block holds the wrapper and the real
        // file behind it: with 528 bytes for File and 120 for the real one, 648.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_()->szOsFile;
        // Only opening is replaced; the other copied pointers, deletion among them, run without
        // asking the hook.
        vfs_.xOpen = Open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_(), 1);
        hook_() = nullptr;
    }
    // SQLite's list holds the address of vfs_, and a copy's destructor would clear the hook the
    // original still uses.
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

private:
    struct File {
        // Has to stay first, because the sqlite3_file pointer SQLite passes is cast to File.
        sqlite3_file base;
        sqlite3_file* real;
        char path[512];
    };

    static Hook& hook_() {
        static Hook hook;
        return hook;
    }
    static sqlite3_vfs*& real_() {
        static sqlite3_vfs* real = nullptr;
        return real;
    }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static bool Allowed(sqlite3_file* f, const char* step) {
        return !hook_() || hook_()(step, reinterpret_cast<File*>(f)->path);
    }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
        auto* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->path[0] = '\0';
        // SQLite passes no name for a temporary file, and the hook then sees an empty path; names
        // beyond 511 bytes are cut.
        if (name != nullptr)
            sqlite3_snprintf(sizeof file->path, file->path, "%s", name);
        const int rc = real_()->xOpen(real_(), name, file->real, flags, out);
        // SQLite calls xClose whenever pMethods is set, even after a failed open, so it is set
        // only if the real file has methods to forward to.
        file->base.pMethods = file->real->pMethods != nullptr ? &kMethods : nullptr;
        return rc;
    }

    static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
    static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
        return Real(f)->pMethods->xRead(Real(f), p, n, o);
    }
    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
        // Asked before the real call, so a refused write leaves the file's bytes as they were.
        if (!Allowed(f, "sqlite write"))
            return SQLITE_IOERR_WRITE;
        return Real(f)->pMethods->xWrite(Real(f), p, n, o);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (!Allowed(f, "sqlite truncate"))
            return SQLITE_IOERR_TRUNCATE;
        return Real(f)->pMethods->xTruncate(Real(f), size);
    }
    static int Sync(sqlite3_file* f, int flags) {
        if (!Allowed(f, "sqlite sync"))
            return SQLITE_IOERR_FSYNC;
        return Real(f)->pMethods->xSync(Real(f), flags);
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* s) {
        return Real(f)->pMethods->xFileSize(Real(f), s);
    }
    static int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
    static int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
    static int CheckReserved(sqlite3_file* f, int* r) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), r);
    }
    static int FileControl(sqlite3_file* f, int op, void* a) {
        return Real(f)->pMethods->xFileControl(Real(f), op, a);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int Characteristics(sqlite3_file* f) {
        return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    }
    // SQLite writes the mapped WAL index directly in memory, so the hook never sees those changes.
    static int ShmMap(sqlite3_file* f, int i, int s, int e, void volatile** p) {
        return Real(f)->pMethods->xShmMap(Real(f), i, s, e, p);
    }
    static int ShmLock(sqlite3_file* f, int o, int n, int fl) {
        return Real(f)->pMethods->xShmLock(Real(f), o, n, fl);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); }
    // No memory-mapped reads: every page goes through Read.
    static int Fetch(sqlite3_file*, sqlite3_int64, int, void** p) {
        *p = nullptr;
        // Success with a null pointer sends SQLite back to xRead.
        return SQLITE_OK;
    }
    static int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

    // Entries are positional and must follow sqlite3_io_methods; version 3 is what makes SQLite
    // look at Fetch and Unfetch.
    static constexpr sqlite3_io_methods kMethods = {3,
                                                    Close,
                                                    Read,
                                                    Write,
                                                    Truncate,
                                                    Sync,
                                                    FileSize,
                                                    Lock,
                                                    Unlock,
                                                    CheckReserved,
                                                    FileControl,
                                                    SectorSize,
                                                    Characteristics,
                                                    ShmMap,
                                                    ShmLock,
                                                    ShmBarrier,
                                                    ShmUnmap,
                                                    Fetch,
                                                    Unfetch};

    sqlite3_vfs vfs_{};
};
