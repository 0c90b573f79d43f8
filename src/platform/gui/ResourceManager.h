// What all dialogs share: their fonts (by face, cell height and weight; the same font asked twice
// is one), the sprite they draw through, the one focused control across every dialog, and the
// device hooks the program calls from its device callbacks. It can be made, given fonts and have
// dialogs registered before any device exists; the fonts are realised when the device is created.
// Window thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framework/Message.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/TextSprite.h"
#include "platform/result.h"

namespace gfx {
class Device;
}

namespace gui {

class Control;
class Dialog;

class ResourceManager {
public:
    ResourceManager() = default;
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // The index of this font among the manager's, added when new; made at once if a device exists.
    int AddFont(std::string_view faceName, int height, int weight);
    // Null for an unknown index and while no device exists.
    gfx::Font* GetFont(int index) const;
    int GetFontHeight(int index) const; // the asked height, known without a device
    gfx::TextSprite* GetSprite() const { return sprite_.get(); }
    // The language whose glyph shapes every font prefers (a fontconfig tag such as "ja"; empty for
    // none); a change makes the fonts again when a device exists.
    void SetLanguage(std::string_view language);

    // Device hooks, in the device life cycle's order.
    HRESULT OnCreateDevice(gfx::Device& device);
    HRESULT OnResetDevice();
    void OnLostDevice();
    void OnDestroyDevice();

    // The manager consumes no message; it is asked first so it could.
    bool MsgProc(const framework::Message&) { return false; }

    void RegisterDialog(Dialog* dialog);
    void UnregisterDialog(Dialog* dialog); // also drops the focus when it is in that dialog

    // The one focused control of all dialogs (null for none). Focus goes only to controls that
    // can have it; the control losing it hears so first.
    Control* GetFocus() const { return focus_; }
    void RequestFocus(Control* control);
    void ClearFocus();

private:
    struct FontNode {
        std::string face;
        int height;
        int weight;
        std::unique_ptr<gfx::Font> font;
    };
    HRESULT CreateFont(FontNode& node);

    gfx::Device* device_ = nullptr;
    std::string language_;
    std::vector<FontNode> fonts_;
    std::unique_ptr<gfx::TextSprite> sprite_;
    std::vector<Dialog*> dialogs_;
    Control* focus_ = nullptr;
};

} // namespace gui
