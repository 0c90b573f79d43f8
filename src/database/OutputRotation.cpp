// tb_output: the rotation row and its checks.
#include "database/OutputRotation.h"

#include "database/Database.h"

// Holds one rotation and filters it both ways: storing ignores other angles, loading turns them
// into 0. StoreOutputRotation only updates, so EnsureOutputTable must have made the row.
bool IsOutputRotation(int degrees) {
    return degrees == 0 || degrees == 90 || degrees == 180 || degrees == 270;
}

void EnsureOutputTable() {
    g_Database.Execute(
        "CREATE TABLE IF NOT EXISTS tb_output (key integer primary key, rotate integer)");
    g_Database.Execute(
        "INSERT INTO tb_output SELECT NULL, 0 WHERE NOT EXISTS (SELECT 1 FROM tb_output)");
}

int LoadOutputRotation() {
    Table rows;
    g_Database.GetTable("SELECT rotate FROM tb_output ORDER BY key LIMIT 1", rows);
    // Kept as long long until checked: 4294967386 cut to 32 bits would pass as 90.
    const long long degrees = rows.rowCount() > 0 ? rows.Number(0, 0) : 0;
    return degrees == 90 || degrees == 180 || degrees == 270 ? static_cast<int>(degrees) : 0;
}

void StoreOutputRotation(int degrees) {
    if (IsOutputRotation(degrees))
        g_Database.ExecuteFormat("UPDATE tb_output SET rotate = %d", degrees);
}
