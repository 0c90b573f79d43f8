// The in-panel chooser: listing a folder, the two lists and their clicks, the answer.
#include "platform/gui/FileChooser.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/gfx/Device.h"

namespace gui {

namespace {

namespace fs = std::filesystem;
namespace vk = framework::vk;

// The largest size of the panel; Layout shrinks it to fit a smaller back buffer.
constexpr int kWidth = 640;
constexpr int kHeight = 420;
constexpr Color kBackground = 0xE0202830u;

// Falls back to the root when the working folder cannot be read, for example because it was
// removed.
std::string CurrentFolder() {
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    return ec ? std::string("/") : current.string();
}

// The root already ends in a slash, so "/" and "maps" give "/maps", not "//maps".
std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Expects no trailing slash: "/data/maps" gives "/data", and "/data" gives "/".
std::string ParentOf(const std::string& folder) {
    const std::string::size_type slash = folder.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

} // namespace

// The order matters: Layout creates the controls that OpenFolder then fills, and OpenFolder also
// reads the filter box.
FileChooser::FileChooser(ResourceManager& manager, const os::FileDialogRequest& request, int width,
                         int height)
    : manager_(manager), request_(request) {
    dialog_.Init(&manager_);
    dialog_.SetCallback(&FileChooser::OnEvent, this);
    Layout(width, height);
    std::string start = request_.folder.empty() ? CurrentFolder() : request_.folder;
    // Join and ParentOf count on a folder without trailing slashes, so "/data//" becomes "/data".
    // The size test keeps the root itself.
    while (start.size() > 1 && start.back() == '/')
        start.pop_back();
    OpenFolder(start);
}

void FileChooser::Layout(int width, int height) {
    // Leaves 10 pixels on each side where it can, but never goes below 320 by 260. A buffer of 800
    // by 600 gives 640 by 420 at (80, 90).
    const int w = std::min(kWidth, std::max(width - 20, 320));
    const int h = std::min(kHeight, std::max(height - 20, 260));
    dialog_.SetLocation(std::max(0, (width - w) / 2), std::max(0, (height - h) / 2));
    dialog_.SetSize(w, h);
    const std::string title =
        !request_.title.empty() ? request_.title : (request_.save ? "Save As" : "Open");
    dialog_.AddStatic(kTitle, title, 10, 6, w - 20, 20);
    dialog_.AddStatic(kFolder, "", 10, 28, w - 20, 20);
    // The space held back below the lists takes the filter, message and buttons; saving needs more
    // for the name row.
    const int listTop = 52, listHeight = h - listTop - (request_.save ? 118 : 90);
    dialog_.AddListBox(kFolders, 10, listTop, w / 3 - 15, listHeight);
    ListBox* files = dialog_.AddListBox(kFiles, w / 3, listTop, w - w / 3 - 10, listHeight);
    if (files != nullptr)
        files->SetMultiSelection(request_.multiple && !request_.save);
    int y = listTop + listHeight + 8;
    if (request_.save) {
        if (EditBox* name = dialog_.AddEditBox(kName, "", 10, y, w - 20, 26))
            name->SetMaxCharacters(0);
        y += 32;
    }
    if (ComboBox* filter = dialog_.AddComboBox(kFilter, 10, y, w - 20, 24)) {
        // Items must go in the order of request_.filters, because OpenFolder uses the selected
        // index directly as an index into it.
        for (std::size_t i = 0; i < request_.filters.size(); ++i)
            filter->AddItem(request_.filters[i].name, static_cast<std::intptr_t>(i));
        filter->SetDropHeight(90);
    }
    y += 30;
    dialog_.AddStatic(kMessage, "", 10, y, w - 230, 24);
    dialog_.AddButton(kOk, "OK", w - 210, y, 95, 26);
    dialog_.AddButton(kCancel, "Cancel", w - 105, y, 95, 26);
}

// Builds the new listing in locals, then replaces the state and the list boxes together. A folder
// that fails to open still becomes the current one, with empty lists and "..", so the user can go
// back up.
void FileChooser::OpenFolder(const std::string& folder) {
    std::error_code ec;
    std::vector<std::string> folders, files;
    std::string message;
    const ComboBox* filterBox = dialog_.GetComboBox(kFilter);
    const int filterIndex = filterBox != nullptr ? filterBox->GetSelectedIndex() : -1;
    const os::FileFilter* filter =
        filterIndex >= 0 && filterIndex < static_cast<int>(request_.filters.size())
            ? &request_.filters[static_cast<std::size_t>(filterIndex)]
            : nullptr;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec)
        message = "Cannot read " + folder + ": " + ec.message() + ".";
    // The error_code form of increment ends the loop on a failure instead of throwing; the names
    // read so far are kept.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        // Kept apart from ec, which the loop tests: an entry whose kind cannot be read is left out
        // without ending the listing.
        std::error_code kindError;
        if (it->is_directory(kindError))
            folders.push_back(name);
        else if (it->is_regular_file(kindError) &&
                 (filter == nullptr || os::MatchesFilter(*filter, name)))
            files.push_back(name);
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    // Added after sorting so that it stays first; the root has no parent to offer.
    if (folder != "/")
        folders.insert(folders.begin(), "..");
    folder_ = folder;
    folders_ = std::move(folders);
    files_ = std::move(files);
    // A new listing withdraws a pending replacement, so the next OK on an existing file asks
    // again.
    confirming_.clear();
    if (Static* text = dialog_.GetStatic(kFolder))
        text->SetText(folder_);
    if (Static* text = dialog_.GetStatic(kMessage))
        text->SetText(message);
    // Row i must stay folders_[i], and likewise for files_ below, since the handlers index these
    // vectors with the list's selected row.
    if (ListBox* list = dialog_.GetListBox(kFolders)) {
        list->RemoveAllItems();
        for (std::size_t i = 0; i < folders_.size(); ++i)
            list->AddItem(folders_[i], static_cast<std::intptr_t>(i));
    }
    if (ListBox* list = dialog_.GetListBox(kFiles)) {
        list->RemoveAllItems();
        for (std::size_t i = 0; i < files_.size(); ++i)
            list->AddItem(files_[i], static_cast<std::intptr_t>(i));
    }
}

os::FileDialogAnswer FileChooser::Run() {
    framework::RunModal(*this);
    // The name box may still have the focus when the loop ends, and SDL's text input runs as long
    // as an edit box has it.
    dialog_.ClearFocus();
    return answer_;
}

void FileChooser::Cancel() {
    answer_ = {};
    done_ = true;
}

void FileChooser::MsgProc(const framework::Message& message) {
    // Taken before the dialog sees it, so Esc cancels whichever control has the focus.
    if (message.type == framework::MessageType::KeyDown && message.key == vk::Escape) {
        Cancel();
        return;
    }
    dialog_.MsgProc(message);
}

void FileChooser::Render(gfx::Device&) {
    // The background is a batch of its own, ended before the dialog draws, so the controls lie on
    // top. If the batch cannot begin, the controls are drawn without it.
    if (gfx::TextSprite* sprite = manager_.GetSprite();
        sprite != nullptr && SUCCEEDED(sprite->Begin(gfx::SPRITE_ALPHABLEND))) {
        sprite->AddRect({dialog_.GetX(), dialog_.GetY(), dialog_.GetX() + dialog_.GetWidth(),
                         dialog_.GetY() + dialog_.GetHeight()},
                        kBackground);
        sprite->End();
    }
    dialog_.OnRender(0.0f);
}

void FileChooser::OnEvent(unsigned event, int controlId, Control*, void* context) {
    // The context is the this pointer the constructor gave to SetCallback.
    static_cast<FileChooser*>(context)->Handle(event, controlId);
}

void FileChooser::Handle(unsigned event, int controlId) {
    switch (controlId) {
    case kFolders:
        if (event == EVENT_LISTBOX_ITEM_DBLCLK)
            EnterSelectedFolder();
        break;
    case kFiles:
        if (event == EVENT_LISTBOX_ITEM_DBLCLK) {
            Accept();
        } else if (event == EVENT_LISTBOX_SELECTION && request_.save) {
            // When saving, a click on a file copies its name into the name box. SetText raises no
            // event, so confirming_ stays; AcceptSave compares it with the full path, so another
            // name still asks.
            const ListBox* list = dialog_.GetListBox(kFiles);
            const int index = list != nullptr ? list->GetSelectedIndex() : -1;
            if (EditBox* name = dialog_.GetEditBox(kName); name != nullptr && index >= 0)
                name->SetText(files_[static_cast<std::size_t>(index)]);
        }
        break;
    case kFilter:
        if (event == EVENT_COMBOBOX_SELECTION_CHANGED)
            OpenFolder(folder_);
        break;
    case kName:
        // Enter acts as OK. Any edit by the user drops the pending replacement, even if the old
        // name is typed again.
        if (event == EVENT_EDITBOX_STRING)
            Accept();
        else if (event == EVENT_EDITBOX_CHANGE)
            confirming_.clear();
        break;
    case kOk:
        Accept();
        break;
    case kCancel:
        Cancel();
        break;
    default:
        break;
    }
}

void FileChooser::EnterSelectedFolder() {
    const ListBox* list = dialog_.GetListBox(kFolders);
    const int index = list != nullptr ? list->GetSelectedIndex() : -1;
    if (index < 0 || index >= static_cast<int>(folders_.size()))
        return;
    const std::string& name = folders_[static_cast<std::size_t>(index)];
    // Either branch builds a new string, so OpenFolder may replace folders_ although name refers
    // into it.
    OpenFolder(name == ".." ? ParentOf(folder_) : Join(folder_, name));
}

void FileChooser::Accept() {
    if (request_.save) {
        AcceptSave();
        return;
    }
    const ListBox* list = dialog_.GetListBox(kFiles);
    std::vector<std::string> paths;
    // Each call asks for the next selected row after i: with rows 1 and 3 chosen, i runs 1, 3,
    // then -1. Without multiple selection the loop stops after one file.
    for (int i = list != nullptr ? list->GetSelectedIndex(-1) : -1; i >= 0;
         i = list->IsMultiSelection() ? list->GetSelectedIndex(i) : -1)
        paths.push_back(Join(folder_, files_[static_cast<std::size_t>(i)]));
    if (paths.empty()) {
        if (Static* text = dialog_.GetStatic(kMessage))
            text->SetText("Choose a file.");
        return;
    }
    answer_ = {true, std::move(paths)};
    done_ = true;
}

void FileChooser::AcceptSave() {
    const EditBox* box = dialog_.GetEditBox(kName);
    const std::string name = box != nullptr ? box->GetText() : std::string();
    Static* message = dialog_.GetStatic(kMessage);
    // The name must be a plain entry of the shown folder: a slash would lead elsewhere, and "."
    // and ".." are folders.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        if (message != nullptr)
            message->SetText("Type a file name.");
        return;
    }
    const std::string path = Join(folder_, name);
    std::error_code ec;
    // The first OK on an existing file only remembers its path and asks; a second OK with the same
    // path passes this test and answers. Changing to another existing file asks anew.
    if (fs::exists(path, ec) && confirming_ != path) {
        confirming_ = path;
        if (message != nullptr)
            message->SetText(name + " exists. OK replaces it.");
        return;
    }
    answer_ = {true, {path}};
    done_ = true;
}

} // namespace gui
