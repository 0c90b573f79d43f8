// Open + save time of a profile whose tb_logger holds many rows, against SQLite's online backup
// copying the same file in and out in the same run. Prints the times and their ratio; the goal
// is within 3x of the backup at 10^6 rows and linear in the rows.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/Paths.h"
#include "database/Database.h"
#include "database/Profile.h"
#include "database/Schema.h"
#include "platform/os/MessageBox.h"

namespace {

namespace fs = std::filesystem;

double BestSeconds(int repeats, const std::function<void()>& run) {
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

void MakeProfile(const std::string& path, long rows) {
    for (int c = 0; c < 4; ++c)
        g_szChannelFile[c] = "/opt/lumivex/device/video/Default.mpg";
    g_Database.Open(path);
    CreateSchema();
    g_Database.ExecuteFormat(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %ld) "
        "INSERT INTO tb_logger SELECT i * 100 - 99, i %% 4 + 1, i %% 4, 1, 0, 1, i %% 101, 0, 0, "
        "1, (i %% 10000) / 100.0, 'Default.mpg', '/opt/lumivex/device/video/Default.mpg', 0, "
        "'UPDATE', '2026-12-18', '12:00:00' FROM n",
        rows);
    g_Database.Close();
}

void OpenAndSave(const std::string& path) {
    g_RequestedProfile = path;
    if (!OpenProfile() || !SaveProfile())
        std::exit(1);
    g_Database.Close();
}

int Backup(sqlite3* to, sqlite3* from) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (backup == nullptr)
        return SQLITE_ERROR;
    sqlite3_backup_step(backup, -1);
    return sqlite3_backup_finish(backup);
}

// The baseline: the file copied into memory and back into a new file by the online backup.
void BackupInAndOut(const std::string& path, const std::string& copy) {
    Database file, memory, out;
    fs::remove(copy);
    if (file.OpenReadOnly(path) != 0 || memory.Open(":memory:") != 0 || out.Open(copy) != 0 ||
        Backup(memory.Handle(), file.Handle()) != SQLITE_OK ||
        Backup(out.Handle(), memory.Handle()) != SQLITE_OK)
        std::exit(1);
}

} // namespace

int main() {
    os::SetUnattendedBoxes(true);
    const fs::path dir = fs::temp_directory_path() / ("lumivex-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::printf("%10s %12s %12s %8s %10s\n", "rows", "open+save s", "backup s", "ratio", "MB");
    double previous = 0;
    for (long rows : {100000L, 1000000L}) {
        const std::string path = (dir / ("p" + std::to_string(rows) + ".qpf")).string();
        MakeProfile(path, rows);
        const double mb = static_cast<double>(fs::file_size(path)) / (1 << 20);
        const double ours = BestSeconds(5, [&] { OpenAndSave(path); });
        const double backup = BestSeconds(5, [&] { BackupInAndOut(path, path + ".copy"); });
        std::printf("%10ld %12.3f %12.3f %8.2f %10.1f\n", rows, ours, backup, ours / backup, mb);
        if (previous > 0)
            std::printf("open+save growth for 10x rows: %.2fx\n", ours / previous);
        previous = ours;
    }
    fs::remove_all(dir);
    return 0;
}
