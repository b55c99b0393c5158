// Presents the panel in a desktop window (SDL2): the mouse is the touch screen and closing the
// window powers the unit off. Runs on the main thread, as SDL wants.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "app_touch.h"
#include "panel.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace board {

class PanelWindow {
public:
    PanelWindow() = default;
    PanelWindow(const PanelWindow&) = delete;
    PanelWindow& operator=(const PanelWindow&) = delete;
    ~PanelWindow();

    // Opens SDL's video and an 800 x 480 window; on failure says why.
    bool Open(const std::string& title, std::string* error);
    // Name of the video driver SDL chose ("x11", "wayland", "offscreen", ...).
    std::string Driver() const;

    using TouchFn = std::function<void(TouchKind, int, int)>;
    using CloseFn = std::function<void()>;
    // Shows every new frame of `panel` until `stop` is set; mouse events become touches, the
    // window's close button calls `onClose` (which is expected to set `stop`). Sleeps on the
    // window's events: whoever makes a new frame or sets `stop` calls Wake.
    void Run(Panel& panel, const std::atomic<bool>& stop, const TouchFn& onTouch, const CloseFn& onClose);
    // From any thread: Run looks at the panel and the stop flag again.
    void Wake();
    void Close();

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool sdlStarted_ = false;
    std::atomic<std::uint32_t> wakeEvent_{0};  // SDL's number of our own event, 0 while closed
};

}  // namespace board
