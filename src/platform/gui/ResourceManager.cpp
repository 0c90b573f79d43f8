// Fonts realised with the device, the shared sprite from each reset to the next loss, the focus.
// Text input (and with it the input method) is on only while an edit box has the focus.
#include "platform/gui/ResourceManager.h"

#include <algorithm>

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_mouse.h>

#include "platform/gui/Control.h"
#include "platform/gui/Dialog.h"

namespace gui {

// Owns the fonts and the sprite that dialogs share, and tracks which control has the focus. Fonts
// are kept as descriptions with an optional realised object, so the device hooks can drop and
// remake the objects while the indices handed out stay valid. Dialogs and the focused control are
// plain pointers that are not owned, so a dialog has to unregister before it goes. The device is
// borrowed between OnCreateDevice and OnDestroyDevice.
ResourceManager::~ResourceManager() {
    // OnManagerGone must not come back to UnregisterDialog, which would erase from the vector
    // being walked.
    for (Dialog* dialog : dialogs_) {
        dialog->OnManagerGone();
    }
}

int ResourceManager::AddFont(std::string_view faceName, int height, int weight) {
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        const FontNode& n = fonts_[i];
        if (n.face == faceName && n.height == height && n.weight == weight) {
            return static_cast<int>(i);
        }
    }
    // Nodes are only ever appended, so an index keeps its meaning for the manager's whole life.
    fonts_.push_back({std::string(faceName), height, weight, nullptr});
    if (device_ != nullptr) {
        CreateFont(fonts_.back());
    }
    return static_cast<int>(fonts_.size() - 1);
}

gfx::Font* ResourceManager::GetFont(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < fonts_.size() ? fonts_[index].font.get()
                                                                         : nullptr;
}

int ResourceManager::GetFontHeight(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < fonts_.size() ? fonts_[index].height : 0;
}

// Needs device_ to be set, as it is dereferenced here.
HRESULT ResourceManager::CreateFont(FontNode& node) {
    std::string error;
    return gfx::Font::Create(*device_, node.face, node.height, node.weight, false, &node.font,
                             &error, language_);
}

void ResourceManager::SetLanguage(std::string_view language) {
    if (language == language_) {
        return;
    }
    // Stored before the device check, so fonts realised later use the new language too.
    language_.assign(language);
    if (device_ == nullptr) {
        return;
    }
    // Made again at the next reset when the device cannot make them now (lost).
    for (FontNode& node : fonts_) {
        CreateFont(node);
    }
}

HRESULT ResourceManager::OnCreateDevice(gfx::Device& device) {
    // Must come before the loop, because CreateFont reads it.
    device_ = &device;
    for (FontNode& node : fonts_) {
        const HRESULT hr = CreateFont(node);
        if (FAILED(hr)) {
            return hr;
        }
    }
    // SDL starts with text input on; it belongs to a focused edit box only.
    if (focus_ == nullptr || !focus_->IsEditBox()) {
        SDL_StopTextInput();
    }
    return S_OK;
}

HRESULT ResourceManager::OnResetDevice() {
    for (FontNode& node : fonts_) {
        // A font without an object, such as one whose creation failed earlier, gets another try
        // here.
        const HRESULT hr = node.font ? node.font->OnResetDevice() : CreateFont(node);
        if (FAILED(hr)) {
            return hr;
        }
    }
    if (sprite_) {
        return sprite_->OnResetDevice();
    }
    return device_ != nullptr ? gfx::TextSprite::Create(*device_, &sprite_) : E_UNEXPECTED;
}

void ResourceManager::OnLostDevice() {
    for (FontNode& node : fonts_) {
        if (node.font) {
            node.font->OnLostDevice();
        }
    }
    // The sprite is released while the fonts keep their objects, so the next reset creates a new
    // sprite but only resets the fonts.
    sprite_.reset();
}

void ResourceManager::OnDestroyDevice() {
    sprite_.reset();
    for (FontNode& node : fonts_) {
        // Frees the object but keeps face, height and weight, from which OnCreateDevice makes it
        // again. Pointers taken from GetFont end here.
        node.font.reset();
    }
    device_ = nullptr;
}

void ResourceManager::RegisterDialog(Dialog* dialog) {
    if (std::find(dialogs_.begin(), dialogs_.end(), dialog) == dialogs_.end()) {
        dialogs_.push_back(dialog);
    }
}

void ResourceManager::UnregisterDialog(Dialog* dialog) {
    std::erase(dialogs_, dialog);
    // Reads the focused control, so a dialog must unregister while its controls still exist.
    if (focus_ != nullptr && focus_->GetDialog() == dialog) {
        ClearFocus();
    }
}

void ResourceManager::RequestFocus(Control* control) {
    // A refused request leaves the present focus alone; asking again for the focused control
    // raises no second OnFocusIn.
    if (control == focus_ || control == nullptr || !control->CanHaveFocus()) {
        return;
    }
    if (focus_ != nullptr) {
        focus_->OnFocusOut();
    }
    focus_ = control;
    control->OnFocusIn();
}

void ResourceManager::ClearFocus() {
    Control* lost = focus_;
    // Cleared before OnFocusOut, so code run from there already sees no focus. RequestFocus
    // differs: there the old control is still the focus while it is told.
    focus_ = nullptr;
    if (lost != nullptr) {
        lost->OnFocusOut();
    }
    SDL_CaptureMouse(SDL_FALSE);
}

} // namespace gui
