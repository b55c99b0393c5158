// The desktop window of the panel.
#include "panel_window.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace board {

PanelWindow::~PanelWindow() { Close(); }

bool PanelWindow::Open(const std::string& title, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    // The panel is one small picture a frame: SDL's own renderer into the window's system
    // framebuffer shows it without a GL context, whose driver threads (a software GL starts one per
    // core) would outlive the window until the process ends. The environment's SDL_RENDER_DRIVER
    // and SDL_FRAMEBUFFER_ACCELERATION still choose otherwise, and where the video system gives a
    // window no framebuffer of its own SDL falls back to a GL renderer.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const std::uint32_t wake = SDL_RegisterEvents(1);
    if (wake == static_cast<std::uint32_t>(-1)) {
        if (error) *error = "SDL has no event number left";
        Close();
        return false;
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPanelWidth, kPanelHeight,
                               SDL_WINDOW_SHOWN);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_) {
        // Screens with a scaled desktop still get one panel pixel per logical pixel and exact mouse points.
        SDL_RenderSetLogicalSize(renderer_, kPanelWidth, kPanelHeight);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, kPanelWidth,
                                     kPanelHeight);
    }
    if (!texture_) {
        if (error) *error = std::string("SDL window: ") + SDL_GetError();
        Close();
        return false;
    }
    wakeEvent_.store(wake);
    return true;
}

void PanelWindow::Wake() {
    const std::uint32_t type = wakeEvent_.load();
    if (!type) return;
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);  // a full queue already holds a wake
}

std::string PanelWindow::Driver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

void PanelWindow::Close() {
    wakeEvent_.store(0);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    // SDL's video stays initialised until the process ends: shutting it down unloads the X and D-Bus
    // libraries it opened, which leave their own allocations behind unreferenced.
    sdlStarted_ = false;
}

void PanelWindow::Run(Panel& panel, const std::atomic<bool>& stop, const TouchFn& onTouch, const CloseFn& onClose) {
    bool pressed = false;
    std::uint64_t shown = 0;
    auto clampPoint = [](int v, int max) { return std::clamp(v, 0, max - 1); };
    while (!stop.load()) {
        SDL_Event e;
        if (SDL_WaitEvent(&e)) {
            do {
                switch (e.type) {
                    case SDL_QUIT: onClose(); break;
                    case SDL_MOUSEBUTTONDOWN:
                        if (e.button.button != SDL_BUTTON_LEFT) break;
                        pressed = true;
                        onTouch(TouchKind::Down, clampPoint(e.button.x, kPanelWidth),
                                clampPoint(e.button.y, kPanelHeight));
                        break;
                    case SDL_MOUSEMOTION:
                        if (!pressed) break;
                        onTouch(TouchKind::Move, clampPoint(e.motion.x, kPanelWidth),
                                clampPoint(e.motion.y, kPanelHeight));
                        break;
                    case SDL_MOUSEBUTTONUP:
                        if (e.button.button != SDL_BUTTON_LEFT || !pressed) break;
                        pressed = false;
                        onTouch(TouchKind::Up, clampPoint(e.button.x, kPanelWidth),
                                clampPoint(e.button.y, kPanelHeight));
                        break;
                    default: break;
                }
            } while (SDL_PollEvent(&e));
        }
        if (panel.FrameNumber() == shown) continue;
        shown = panel.FrameNumber();
        const std::vector<std::uint16_t> frame = panel.Frame();
        SDL_UpdateTexture(texture_, nullptr, frame.data(), kPanelWidth * 2);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }
}

}  // namespace board
