// Reading the technique list and applying the stored selection.
#include "engine/ShaderSelection.h"

#include <algorithm>

#include "database/Database.h"
#include "database/Schema.h"
#include "engine/Feedback.h"
#include "engine/VideoEngine.h"
#include "platform/StringFormat.h"

std::vector<std::string> g_TechniqueNames;

void LoadShaderSelection() {
    Table rows;
    g_Database.GetTable("SELECT list_name, shader_name FROM tb_shader", rows);
    g_nShaderCount = rows.rowCount();
    std::vector<std::string> listNames;
    for (int i = 0; i < rows.rowCount(); ++i) {
        const char* listName = rows.Value(i, 0);
        const char* shaderName = rows.Value(i, 1);
        listNames.emplace_back(listName != nullptr ? listName : "");
        g_TechniqueNames.insert(g_TechniqueNames.begin() + i, shaderName ? shaderName : "");
    }
    if (listNames.empty())
        return;
    g_Database.GetTable("SELECT selection FROM tb_shader", rows);
    const long long stored = rows.rowCount() > 0 ? rows.Number(0, 0) : 0;
    const int index = static_cast<int>(
        std::clamp<long long>(stored, 0, static_cast<long long>(listNames.size()) - 1));
    ShowFeedback(FormatString("The selected shader is \"%s\"", listNames[index].c_str()));
    if (g_pVideoEngine != nullptr)
        g_pVideoEngine->shaderIndex = index;
    g_Database.ExecuteFormat("UPDATE tb_shader SET selection = %d", index);
}
