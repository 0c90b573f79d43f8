// The toolkit's modal dialogs lent to the rest of the program: the file dialog's host (the modal
// loop, the window, the in-panel chooser on the program's fonts) and a one-line text question.
// Window thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace gui {

class ResourceManager;

// The file dialogs draw with manager's fonts until RemoveFileDialogHost.
void InstallFileDialogHost(ResourceManager& manager);
void RemoveFileDialogHost();

// A TextEntryDialog titled title in the modal loop: the trimmed text, or nothing (cancelled,
// closed, or nobody at the window).
std::optional<std::string> AskForText(ResourceManager& manager, const std::string& title);

// For tests: answers AskForText in place of the dialog (null removes it).
using ScriptedTextAnswer = std::function<std::optional<std::string>(const std::string& title)>;
void SetScriptedTextAnswer(ScriptedTextAnswer script);

} // namespace gui
