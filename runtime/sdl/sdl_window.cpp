// The SDL window. The picture goes to a streaming texture that SDL's
// renderer copies into the letterbox with nearest-neighbour sampling; vsync
// stays off, since the frame pacer, not the display's refresh rate, decides
// when a frame is due.
#include "runtime/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <optional>

#include "runtime/assets.h"

namespace vl {

namespace {

// Maps by keycode, so the keys follow the user's keyboard layout. Presses and releases both go
// through here, which keeps the two in step; nullopt means the key is not the game's and the
// caller drops it.
std::optional<Key> game_key(SDL_Keycode k) {
    switch (k) {
        case SDLK_z: return Key::Z;
        case SDLK_x: return Key::X;
        case SDLK_g: return Key::G;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        default: return std::nullopt;
    }
}

// Owns the SDL objects and the state that ties events to them. open() must succeed before any
// other call; then poll() turns queued events into Input and present() draws a frame. Both rely on
// box_ and the densities, which update_letterbox() refreshes whenever the drawable size changes.
class SdlWindow final : public Display {
public:
    explicit SdlWindow(Platform platform) : platform_(platform) {}

    // Creates things in order of dependence: video subsystem, window, renderer, texture. A failure
    // returns at once and leaves what was made so far to the destructor.
    bool open(std::string& error) {
        // Touches must not also arrive as mouse clicks, nor the mouse as a
        // finger: each is mapped to touch points here, once.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // SDL reads this hint when a texture is created, so it has to be set before
        // SDL_CreateTexture below.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        // A fullscreen window stays up when another window takes the focus.
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        video_ = true;
        window_ = SDL_CreateWindow("Vorlumen", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Picture::kWidth,
                                   Picture::kHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        SDL_SetWindowMinimumSize(window_, Picture::kWidth / 2, Picture::kHeight / 2);
        // No flags means no vsync. The software renderer is the fallback where no driver can be
        // set up.
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            error = std::string("cannot draw into the window: ") + SDL_GetError();
            return false;
        }
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                     Picture::kWidth, Picture::kHeight);
        if (!texture_) {
            error = std::string("cannot draw into the window: ") + SDL_GetError();
            return false;
        }
        // The picture's alpha bytes are ignored: its pixels replace the black beneath them.
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        update_letterbox();
        return true;
    }

    // Releases in reverse order of creation. Each check lets it follow an open() that stopped
    // halfway, and video_ keeps the subsystem's init and quit calls paired.
    ~SdlWindow() override {
        if (cursor_) SDL_FreeCursor(cursor_);
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Drains the whole queue, so one call covers all input since the last. closed_ is never reset:
    // once the window is closed, each later call returns false too.
    bool poll(Input& input) override {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT: closed_ = true; break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
                    // SIZE_CHANGED is sent for resizes by the user and by the program alike, so
                    // this one case covers both.
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) update_letterbox();
                    break;
                case SDL_KEYDOWN: key_down(ev.key, input); break;
                case SDL_KEYUP:
                    if (auto k = game_key(ev.key.keysym.sym)) input.release(*k);
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: finger(ev.tfinger, input); break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (platform_ == Platform::Android && ev.button.which != SDL_TOUCH_MOUSEID &&
                        ev.button.button == SDL_BUTTON_LEFT)
                        mouse_button(ev.button, input);
                    break;
                case SDL_MOUSEMOTION:
                    // Motion counts only while the mouse holds point 0; hovering, or a finger on
                    // that point, leaves it alone.
                    if (platform_ == Platform::Android && ev.motion.which != SDL_TOUCH_MOUSEID &&
                        slots_[0] == kMouse)
                        input.touch_move(0, to_screen_x(ev.motion.x), to_screen_y(ev.motion.y));
                    break;
                default: break;
            }
        }
        return !closed_;
    }

    void present(const Picture& screen, const std::string& caption, const Image* pointer) override {
        if (caption != caption_) {
            caption_ = caption;
            SDL_SetWindowTitle(window_, caption.empty() ? "Vorlumen" : caption.c_str());
        }
        update_cursor(pointer);
        SDL_UpdateTexture(texture_, nullptr, screen.rgba.data(), Picture::kWidth * 4);
        // The clear paints the bars around the box black. It is needed every frame, since the back
        // buffer's contents are undefined after a present.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const SDL_Rect dest{box_.x, box_.y, box_.w, box_.h};
        SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
        SDL_RenderPresent(renderer_);
    }

    void show_message(const std::string& caption, const std::string& text) override {
        // The box blocks the loop; the pacer moves its schedule afterwards
        // rather than racing through the frames it missed.
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.empty() ? "Vorlumen" : caption.c_str(),
                                 text.c_str(), window_);
    }

private:
    static constexpr SDL_FingerID kFree = -1;
    static constexpr SDL_FingerID kMouse = -2;

    void key_down(const SDL_KeyboardEvent& k, Input& input) {
        const SDL_Keycode sym = k.keysym.sym;
        // Repeats are excluded, or holding F4 would flip the mode over and over. Return without
        // Alt falls through to game_key, which does not map it.
        if (!k.repeat && (sym == SDLK_F4 || (sym == SDLK_RETURN && (k.keysym.mod & KMOD_ALT)))) {
            fullscreen_ = !fullscreen_;
            SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
            // Done at once, so that events later in the same poll already map through the new box.
            update_letterbox();
            return;
        }
        if (auto key = game_key(sym)) input.press(*key);  // a held key's repeats are not presses
    }

    // Fingers take the lowest free touch point and keep it until lifted;
    // a fifth finger is ignored.
    void finger(const SDL_TouchFingerEvent& f, Input& input) {
        // SDL gives finger positions as fractions of the window: 0.5 in a window 800 points wide
        // is 400, which to_screen_x then takes like a mouse position.
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        const double sx = to_screen_x(f.x * w), sy = to_screen_y(f.y * h);
        int slot = -1;
        for (int i = 0; i < kTouchPoints; ++i)
            if (slots_[i] == f.fingerId) slot = i;
        // A second down event from a finger that already has a point matches no branch and changes
        // nothing. A finger that found no point keeps slot at -1, so its motion and lift are
        // dropped as well.
        if (f.type == SDL_FINGERDOWN && slot < 0) {
            for (int i = 0; i < kTouchPoints && slot < 0; ++i)
                if (slots_[i] == kFree) slot = i;
            if (slot < 0) return;
            slots_[slot] = f.fingerId;
            input.touch_down(slot, sx, sy);
        } else if (slot >= 0 && f.type == SDL_FINGERMOTION) {
            input.touch_move(slot, sx, sy);
        } else if (slot >= 0 && f.type == SDL_FINGERUP) {
            // The move comes first so that the touch ends where the finger was lifted, not at its
            // last reported motion.
            input.touch_move(slot, sx, sy);
            input.touch_up(slot);
            slots_[slot] = kFree;
        }
    }

    // On the android platform the left mouse button is touch point 0, so the
    // touch controls can be tried (and driven by tools) on a desktop.
    void mouse_button(const SDL_MouseButtonEvent& b, Input& input) {
        const double sx = to_screen_x(b.x), sy = to_screen_y(b.y);
        // Point 0 is shared with the fingers: a click while a finger holds it is ignored, and the
        // release acts only if the mouse had taken it.
        if (b.type == SDL_MOUSEBUTTONDOWN && slots_[0] == kFree) {
            slots_[0] = kMouse;
            input.touch_down(0, sx, sy);
        } else if (b.type == SDL_MOUSEBUTTONUP && slots_[0] == kMouse) {
            input.touch_move(0, sx, sy);
            input.touch_up(0);
            slots_[0] = kFree;
        }
    }

    // Window coordinates to screen coordinates through the letterbox. The
    // drawable area may have more pixels than the window has points (high
    // density displays), so points are first scaled to drawable pixels.
    double to_screen_x(double wx) const { return box_.screen_x(wx * density_x_); }
    double to_screen_y(double wy) const { return box_.screen_y(wy * density_y_); }

    // Needs both window and renderer. With 1280 drawable pixels across 640 points the density is
    // 2, so a click at 100 is looked up at pixel 200. A window of zero size gets density 1 instead
    // of a division by zero.
    void update_letterbox() {
        int dw = 0, dh = 0, ww = 0, wh = 0;
        SDL_GetRendererOutputSize(renderer_, &dw, &dh);
        SDL_GetWindowSize(window_, &ww, &wh);
        box_ = Letterbox::fit(dw, dh);
        density_x_ = ww > 0 ? static_cast<double>(dw) / ww : 1.0;
        density_y_ = wh > 0 ? static_cast<double>(dh) / wh : 1.0;
    }

    // The game's pointer image replaces the system pointer, drawn at the
    // picture's scale so it stays as crisp as the rest.
    void update_cursor(const Image* pointer) {
        // At least 1, so that a box scale of 0 cannot give an empty cursor.
        const int scale = std::max(1, box_.scale());
        // Rebuilds only when the image or scale changes. The image is compared by address, and a
        // failed build is not retried until one of them differs.
        if (pointer == cursor_image_ && scale == cursor_scale_) return;
        cursor_image_ = pointer;
        cursor_scale_ = scale;
        if (!pointer || pointer->frames.empty() || pointer->frames[0].width <= 0) {
            SDL_SetCursor(SDL_GetDefaultCursor());
            // No pointer image brings the system pointer back; an image without a usable first
            // frame hides it.
            SDL_ShowCursor(pointer ? SDL_DISABLE : SDL_ENABLE);
            return;
        }
        const Frame& f = pointer->frames[0];
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, f.width * scale, f.height * scale, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            // Rows are stepped by pitch, since SDL may pad them beyond width times 4.
            auto* row = static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                // Integer division repeats each source pixel: at scale 2, columns 0 and 1 read
                // source column 0, columns 2 and 3 read column 1.
                const std::uint8_t* src = f.rgba.data() + (static_cast<std::size_t>(y / scale) * f.width + x / scale) * 4;
                std::copy(src, src + 4, row + x * 4);
            }
        }
        SDL_UnlockSurface(s);
        // SDL refuses a hot spot outside the surface, so an origin on or past the edge is pulled
        // in: 16 in a 16-wide frame at scale 2 gives 32, clamped to 31.
        const int hx = std::clamp(static_cast<int>(pointer->xorigin * scale), 0, s->w - 1);
        const int hy = std::clamp(static_cast<int>(pointer->yorigin * scale), 0, s->h - 1);
        SDL_Cursor* c = SDL_CreateColorCursor(s, hx, hy);
        SDL_FreeSurface(s);
        if (!c) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        SDL_SetCursor(c);
        SDL_ShowCursor(SDL_ENABLE);
        // The old cursor goes only after the new one is active; SDL falls back to its default when
        // the active cursor is freed.
        if (cursor_) SDL_FreeCursor(cursor_);
        cursor_ = c;
    }

    Platform platform_;
    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Cursor* cursor_ = nullptr;
    const Image* cursor_image_ = nullptr;
    // Starts at 0, which no real scale equals, so the first update_cursor always runs in full,
    // even with a null pointer.
    int cursor_scale_ = 0;
    Letterbox box_;
    double density_x_ = 1, density_y_ = 1;
    bool fullscreen_ = false;
    bool closed_ = false;
    std::string caption_ = "\x01";  // never a real caption, so the first present sets it
    // Needs one kFree per touch point: an entry left out would be 0, which does not count as free.
    std::array<SDL_FingerID, kTouchPoints> slots_{kFree, kFree, kFree, kFree};
};

}  // namespace

std::unique_ptr<Display> open_sdl_window(Platform platform, std::string& error) {
    auto w = std::make_unique<SdlWindow>(platform);
    // On failure w is destroyed here, which releases whatever open() had created; error already
    // holds the reason.
    if (!w->open(error)) return nullptr;
    return w;
}

}  // namespace vl
