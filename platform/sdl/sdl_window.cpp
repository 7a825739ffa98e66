// The SDL window. The picture goes to a streaming texture that SDL's
// renderer copies into the letterbox with nearest-neighbour sampling; vsync
// stays off, since the frame pacer, not the display's refresh rate, decides
// when a frame is due. A graphics device that is lost or reset takes the
// texture (and sometimes the renderer) with it: both are made again and the
// last picture shown, and the game is told its off-screen pictures are gone.
// Keys are read by position and controllers through SDL's game controller
// mappings; both go through the InputMap, so the game sees them exactly as
// keys.
#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "runtime/input_map.h"
#include "platform/pause_menu.h"

namespace vl {

namespace {

std::optional<Control> key_control(SDL_Scancode s) {
    switch (s) {
        case SDL_SCANCODE_Z: return Control::KeyZ;
        case SDL_SCANCODE_X: return Control::KeyX;
        case SDL_SCANCODE_G: return Control::KeyG;
        case SDL_SCANCODE_LEFT: return Control::KeyLeft;
        case SDL_SCANCODE_RIGHT: return Control::KeyRight;
        case SDL_SCANCODE_UP: return Control::KeyUp;
        case SDL_SCANCODE_DOWN: return Control::KeyDown;
        case SDL_SCANCODE_RETURN: return Control::KeyEnter;
        case SDL_SCANCODE_KP_ENTER: return Control::KeyPadEnter;
        case SDL_SCANCODE_LSHIFT: return Control::KeyLeftShift;
        case SDL_SCANCODE_RSHIFT: return Control::KeyRightShift;
        case SDL_SCANCODE_ESCAPE: return Control::KeyEscape;
        case SDL_SCANCODE_F4: return Control::KeyF4;
        default: return std::nullopt;
    }
}

std::optional<Control> pad_control(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return Control::PadSouth;
        case SDL_CONTROLLER_BUTTON_B: return Control::PadEast;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Control::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Control::DpadRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Control::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Control::DpadDown;
        default: return std::nullopt;
    }
}

// The pause menu's keys: arrows (and the d-pad), Z, Enter or the south
// button to choose, X, Shift or the east button to resume.
std::optional<MenuKey> menu_key(Control c) {
    switch (c) {
        case Control::KeyUp: case Control::DpadUp: return MenuKey::Up;
        case Control::KeyDown: case Control::DpadDown: return MenuKey::Down;
        case Control::KeyLeft: case Control::DpadLeft: return MenuKey::Left;
        case Control::KeyRight: case Control::DpadRight: return MenuKey::Right;
        case Control::KeyZ: case Control::KeyEnter: case Control::KeyPadEnter: case Control::PadSouth:
            return MenuKey::Confirm;
        case Control::KeyX: case Control::KeyLeftShift: case Control::KeyRightShift: case Control::PadEast:
            return MenuKey::Back;
        default: return std::nullopt;
    }
}

class SdlWindow final : public Display {
public:
    SdlWindow(const Options& options, const Assets& assets)
        : options_(options), assets_(assets), settings_(settings_of(options)) {}

    bool open(std::string& error, std::ostream* notes) {
        // Touches must not also arrive as mouse clicks, nor the mouse as a
        // finger: each is mapped to touch points here, once.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        // SDL's software renderer draws into the window's own pixels; left
        // to itself SDL would put those behind yet another GL texture the
        // size of the window, uploaded and drawn every frame.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        // On Windows a window that does not say it knows the display's density
        // is stretched, blurred, by the system; this one scales itself sharply.
        SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
        // Buttons by position: A is the south button on every controller,
        // whatever its label says.
        SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
        // A game that keeps playing in the background keeps its controllers.
        if (!options_.focus_pause) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        video_ = true;
        // With no display SDL falls back to a driver that shows nothing, and
        // the game would play on unseen; those drivers are for whoever asks
        // for them by name (tests, a machine meant to run without a screen).
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        const bool unseen = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
        if (unseen && !(asked && SDL_strcasestr(asked, driver))) {
            error = "no display could be opened; --headless runs without one";
            return false;
        }
        // The controller database (SDL's own, and SDL_GAMECONTROLLERCONFIG or
        // SDL_GAMECONTROLLERCONFIG_FILE from the environment) is loaded as the
        // subsystem starts, before it looks at the pads already plugged in:
        // each of them then arrives as a CONTROLLERDEVICEADDED event. Without
        // the subsystem the game is still played with the keyboard.
        controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

        const int fits = default_scale();
        int scale = options_.scale.value_or(fits);
        if (scale > fits) {
            if (notes)
                *notes << "vorlumen: a window at scale " << scale << " does not fit the display; it opens at "
                       << fits << '\n';
            scale = fits;
        }
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow("Vorlumen", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   Picture::kWidth * scale, Picture::kHeight * scale, flags);
        if (!window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        SDL_GetWindowSize(window_, &windowed_size_.first, &windowed_size_.second);
        SDL_SetWindowMinimumSize(window_, Picture::kWidth, Picture::kHeight);
        if (!options_.fullscreen) keep_title_bar_on_screen();
        set_icon();
        if (!make_renderer() || !make_texture()) {
            error = std::string("cannot draw into the window: ") + SDL_GetError();
            return false;
        }
        // Until the first picture the window shows black.
        picture_.assign(static_cast<std::size_t>(Picture::kWidth) * Picture::kHeight * 4, 0);
        opaque_black();
        upload();
        update_letterbox();
        return true;
    }

    ~SdlWindow() override {
        for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
        if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (cursor_) SDL_FreeCursor(cursor_);
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool poll(std::vector<ScriptEvent>& events) override {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) handle(ev);
        if (map_.quit_held(SDL_GetTicks64())) closed_ = true;
        events.insert(events.end(), pending_.begin(), pending_.end());
        pending_.clear();
        return !closed_;
    }

    WindowState state() const override { return {focused_, minimised_, menu_.has_value()}; }

    bool wait() override {
        SDL_Event ev;
        // Asleep until the window's next event; a timeout now and then keeps
        // the loop honest should an event be missed. While Esc is held the
        // countdown to quitting is drawn several times a second.
        const bool holding = map_.escape_since().has_value();
        if (SDL_WaitEventTimeout(&ev, holding ? 50 : 500)) {
            handle(ev);
            while (SDL_PollEvent(&ev)) handle(ev);
        }
        if (map_.quit_held(SDL_GetTicks64())) closed_ = true;
        else if (menu_ && (holding || map_.escape_since())) show_overlay();
        return !closed_;
    }

    void watch(std::function<void(const Settings&, const Settings&)> changed) { on_settings_ = std::move(changed); }

    void present(const Picture& screen, const std::string& caption, const Image* pointer) override {
        if (caption != caption_) {
            caption_ = caption;
            SDL_SetWindowTitle(window_, caption.empty() ? "Vorlumen" : caption.c_str());
        }
        update_cursor(pointer);
        if (under_) {
            // A frame that ran as the pause began: it is what stands under the menu.
            *under_ = screen;
            show_overlay();
            return;
        }
        keep_picture(screen);
        show();
    }

    bool take_context_lost() override { return std::exchange(context_lost_, false); }
    ToolKeys take_tools() override {
        ToolKeys t{!rewind_held_.empty(), slow_pressed_, shapes_pressed_};
        slow_pressed_ = shapes_pressed_ = false;
        return t;
    }

    SdlWindowProbe probe() const { return {window_, textures_made_, renderers_made_}; }
    void fail_draws(int n) { failing_draws_ = n; }

    void show_message(const std::string& caption, const std::string& text) override {
        // The box blocks the loop; the pacer moves its schedule afterwards
        // rather than racing through the frames it missed.
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, caption.empty() ? "Vorlumen" : caption.c_str(),
                                 text.c_str(), window_);
    }

private:
    static constexpr SDL_FingerID kFree = -1;
    static constexpr SDL_FingerID kMouse = -2;

    void handle(const SDL_Event& ev) {
        switch (ev.type) {
            case SDL_QUIT: closed_ = true; break;
            case SDL_RENDER_TARGETS_RESET:
                // The texture is not a render target and usually survives;
                // it is filled again all the same.
                context_lost_ = true;
                show();
                break;
            case SDL_RENDER_DEVICE_RESET:
                context_lost_ = true;
                drop_texture();
                show();
                break;
            case SDL_WINDOWEVENT: window_event(ev.window); break;
            case SDL_KEYDOWN:
                // The practice keys never reach the game, nor act under the menu.
                if (ev.key.repeat == 0 && !menu_) tool_key(ev.key.keysym.scancode, true);
                if (auto c = key_control(ev.key.keysym.scancode); c && (*c == Control::KeyEscape || menu_)) {
                    menu_key_down(*c, (ev.key.keysym.mod & KMOD_ALT) != 0, ev.key.repeat != 0);
                } else if (c) {
                    const bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
                    if (map_.key_down(*c, alt, ev.key.repeat != 0, SDL_GetTicks64(), pending_) ==
                        InputMap::Action::ToggleFullscreen)
                        toggle_fullscreen();
                }
                break;
            case SDL_KEYUP:
                tool_key(ev.key.keysym.scancode, false);
                if (auto c = key_control(ev.key.keysym.scancode)) {
                    map_.key_up(*c, pending_);
                    // Esc let go before the second is up was a tap: it
                    // resumes a menu it did not open.
                    if (*c == Control::KeyEscape && menu_ && std::exchange(resume_on_escape_up_, false))
                        close_menu();
                    else if (*c == Control::KeyEscape && menu_) show_overlay();
                }
                break;
            case SDL_CONTROLLERDEVICEADDED: add_pad(ev.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: remove_pad(ev.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (!(menu_ && ev.type == SDL_CONTROLLERBUTTONDOWN))
                    tool_button(ev.cbutton.which, ev.cbutton.button, ev.type == SDL_CONTROLLERBUTTONDOWN);
                if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
                    if (ev.type == SDL_CONTROLLERBUTTONDOWN) menu_ ? close_menu() : open_menu();
                } else if (auto c = pad_control(ev.cbutton.button); c && menu_) {
                    if (ev.type == SDL_CONTROLLERBUTTONDOWN) menu_press(*c);
                } else if (c) {
                    if (ev.type == SDL_CONTROLLERBUTTONDOWN) map_.pad_down(ev.cbutton.which, *c, pending_);
                    else map_.pad_up(ev.cbutton.which, *c, pending_);
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (menu_) menu_stick(ev.caxis);
                else pad_axis(ev.caxis);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: finger(ev.tfinger); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (options_.platform == Platform::Android && ev.button.which != SDL_TOUCH_MOUSEID &&
                    ev.button.button == SDL_BUTTON_LEFT)
                    mouse_button(ev.button);
                break;
            case SDL_MOUSEMOTION:
                if (options_.platform == Platform::Android && ev.motion.which != SDL_TOUCH_MOUSEID &&
                    slots_[0] == kMouse)
                    touch(ScriptEvent::Type::TouchMove, 0, ev.motion.x, ev.motion.y);
                break;
            default: break;
        }
    }

    void window_event(const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                focused_ = false;
                // Keys let go in another window never come back here; with
                // the game running on in the background its controllers keep
                // talking to it, so only the keyboard is let go then.
                if (options_.focus_pause) map_.release_all(pending_);
                else map_.release_device(InputMap::kKeyboard, pending_);
                tool_release_device(InputMap::kKeyboard);
                if (options_.focus_pause && !menu_) {
                    if (!under_) under_ = shown_picture();
                    show_overlay();
                }
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                focused_ = true;
                if (!menu_) hide_overlay();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
            case SDL_WINDOWEVENT_RESIZED:
                remember_scale(w.data1, w.data2);
                update_letterbox();
                show();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                update_letterbox();
                show();
                break;
            case SDL_WINDOWEVENT_EXPOSED: show(); break;
            default: break;
        }
    }

    // The largest whole multiple of the picture that fits the display the
    // window opens on; 1 when the display cannot tell.
    static int default_scale() {
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
        return fitting_scale(usable.w, usable.h);
    }

    void set_icon() {
        constexpr int kSize = 64;
        std::vector<std::uint8_t> pixels = icon_pixels(assets_, kSize);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32, kSize * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
        if (!s) return;
        SDL_SetWindowIcon(window_, s);
        SDL_FreeSurface(s);
    }

    void toggle_fullscreen() {
        Settings next = settings_;
        next.fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0;
        change(next);
    }

    void set_fullscreen(bool on) {
        if (on == ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0)) return;
        SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        update_letterbox();
    }

    // The player's settings become `next`: the window acts on its own part
    // (fullscreen), then whoever watches hears of the change.
    void change(const Settings& next) {
        if (next == settings_) return;
        const Settings before = std::exchange(settings_, next);
        set_fullscreen(next.fullscreen);
        if (menu_) {
            menu_->set_settings(next);
            show_overlay();
        }
        if (on_settings_) on_settings_(before, next);
    }

    // A window the player resized opens at the multiple it now shows next
    // time. A window manager's word on the size the window opened at is no
    // change: a window never resized keeps opening at the largest that fits.
    void remember_scale(int w, int h) {
        if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) return;
        if (std::pair(w, h) == windowed_size_) return;
        windowed_size_ = {w, h};
        Settings next = settings_;
        next.scale = std::clamp(std::min(w / Picture::kWidth, h / Picture::kHeight), 1, 16);
        change(next);
    }

    // A window opened partly off the display (one too large, or placed by a
    // display that reports no usable area) is moved so its title bar can be
    // reached.
    void keep_title_bar_on_screen() {
        const int display = SDL_GetWindowDisplayIndex(window_);
        SDL_Rect usable{};
        if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = 0;
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window_, &x, &y);
        SDL_GetWindowSize(window_, &w, &h);
        const int nx = std::max(usable.x + left, std::min(x, usable.x + usable.w - w - right));
        const int ny = std::max(usable.y + top, y);
        if (nx != x || ny != y) SDL_SetWindowPosition(window_, nx, ny);
    }

    // --- The pause menu and the paused picture ----------------------------
    // Esc goes down: without a menu it opens one (the game stops at once);
    // with one, letting go resumes. Either way a second's hold quits.
    void menu_key_down(Control c, bool alt, bool repeat) {
        if (c == Control::KeyEscape) {
            if (repeat) return;
            if (!menu_) open_menu();
            else resume_on_escape_up_ = true;
            map_.key_down(c, alt, false, SDL_GetTicks64(), pending_);
            show_overlay();
            return;
        }
        if (c == Control::KeyF4 || (alt && (c == Control::KeyEnter || c == Control::KeyPadEnter))) {
            if (!repeat) toggle_fullscreen();
            return;
        }
        menu_press(c);
    }

    void menu_press(Control c) {
        const auto key = menu_key(c);
        if (!key || !menu_) return;
        switch (menu_->press(*key)) {
            case PauseMenu::Outcome::Resume: close_menu(); return;
            case PauseMenu::Outcome::Quit: closed_ = true; return;
            case PauseMenu::Outcome::Changed: change(menu_->settings()); break;
            case PauseMenu::Outcome::Stay: break;
        }
        show_overlay();
    }

    // The left stick in the menu: a push past the game's threshold is one
    // press of that arrow; it must come back to rest before the next.
    void menu_stick(const SDL_ControllerAxisEvent& a) {
        if (a.axis != SDL_CONTROLLER_AXIS_LEFTX && a.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
        const double v = a.value / 32767.0;
        bool& pushed = a.axis == SDL_CONTROLLER_AXIS_LEFTX ? stick_pushed_[0] : stick_pushed_[1];
        if (std::abs(v) < InputMap::kStickOff) pushed = false;
        if (pushed || std::abs(v) < InputMap::kStickOn) return;
        pushed = true;
        if (a.axis == SDL_CONTROLLER_AXIS_LEFTX) menu_press(v < 0 ? Control::KeyLeft : Control::KeyRight);
        else menu_press(v < 0 ? Control::KeyUp : Control::KeyDown);
    }

    void open_menu() {
        if (menu_) return;
        // The game lets go of everything held; the menu takes the keys.
        map_.release_all(pending_);
        menu_.emplace(settings_);
        resume_on_escape_up_ = false;
        if (!under_) under_ = shown_picture();
        show_overlay();
    }

    void close_menu() {
        menu_.reset();
        resume_on_escape_up_ = false;
        if (focused_ || !options_.focus_pause) hide_overlay();
        else show_overlay();  // back to the plain "Paused" until the player returns
    }

    // The menu (or the notice) over the picture that stood when the pause began.
    void show_overlay() {
        if (!under_) return;
        std::optional<double> quit_in;
        if (const auto since = map_.escape_since()) {
            const Uint64 held = SDL_GetTicks64() - *since;
            quit_in = held >= InputMap::kQuitHoldMs ? 0.0 : (InputMap::kQuitHoldMs - held) / 1000.0;
        }
        keep_picture(menu_ ? menu_->draw(assets_, *under_, quit_in) : paused_notice(assets_, *under_));
        show();
    }

    void hide_overlay() {
        if (!under_) return;
        keep_picture(*under_);
        under_.reset();
        show();
    }

    // The picture the window shows now, in the picture's own layout.
    Picture shown_picture() const {
        Picture p;
        if (swap_red_blue_) swap_red_blue(picture_.data(), p.rgba.data(), p.rgba.size());
        else std::memcpy(p.rgba.data(), picture_.data(), p.rgba.size());
        return p;
    }

    void add_pad(int device_index) {
        if (!controllers_) return;
        SDL_GameController* pad = SDL_GameControllerOpen(device_index);
        if (!pad) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (pads_.count(id)) {
            SDL_GameControllerClose(pad);  // already open: SDL counts the second open
            return;
        }
        pads_[id] = pad;
    }

    // The practice keys, which the game never sees: R or a shoulder button
    // held rewinds; T or the west button toggles slow motion; H or the north
    // button the hit shapes. Each holder of the rewind is kept by device.
    void tool_key(SDL_Scancode s, bool down) {
        if (s == SDL_SCANCODE_R) tool_hold(InputMap::kKeyboard, 0, down);
        if (down && s == SDL_SCANCODE_T) slow_pressed_ = true;
        if (down && s == SDL_SCANCODE_H) shapes_pressed_ = true;
    }
    void tool_button(int pad, Uint8 button, bool down) {
        if (button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER || button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)
            tool_hold(pad, button, down);
        if (down && button == SDL_CONTROLLER_BUTTON_X) slow_pressed_ = true;
        if (down && button == SDL_CONTROLLER_BUTTON_Y) shapes_pressed_ = true;
    }
    void tool_hold(int device, int control, bool down) {
        if (down) rewind_held_.insert({device, control});
        else rewind_held_.erase({device, control});
    }
    void tool_release_device(int device) {
        std::erase_if(rewind_held_, [&](const std::pair<int, int>& h) { return h.first == device; });
    }

    void remove_pad(SDL_JoystickID id) {
        tool_release_device(id);
        map_.release_device(id, pending_);
        sticks_.erase(id);
        if (auto it = pads_.find(id); it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
        }
    }

    void pad_axis(const SDL_ControllerAxisEvent& a) {
        if (a.axis != SDL_CONTROLLER_AXIS_LEFTX && a.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
        auto& stick = sticks_[a.which];
        const double v = std::max(-1.0, a.value / 32767.0);
        (a.axis == SDL_CONTROLLER_AXIS_LEFTX ? stick[0] : stick[1]) = v;
        map_.pad_stick(a.which, stick[0], stick[1], pending_);
    }

    void touch(ScriptEvent::Type type, int slot, double window_x, double window_y) {
        ScriptEvent e;
        e.type = type;
        e.touch = slot;
        e.x = to_screen_x(window_x);
        e.y = to_screen_y(window_y);
        pending_.push_back(e);
    }

    // Fingers take the lowest free touch point and keep it until lifted;
    // a fifth finger is ignored.
    void finger(const SDL_TouchFingerEvent& f) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        const double wx = f.x * w, wy = f.y * h;
        int slot = -1;
        for (int i = 0; i < kTouchPoints; ++i)
            if (slots_[i] == f.fingerId) slot = i;
        if (f.type == SDL_FINGERDOWN && slot < 0) {
            for (int i = 0; i < kTouchPoints && slot < 0; ++i)
                if (slots_[i] == kFree) slot = i;
            if (slot < 0) return;
            slots_[slot] = f.fingerId;
            touch(ScriptEvent::Type::TouchDown, slot, wx, wy);
        } else if (slot >= 0 && f.type == SDL_FINGERMOTION) {
            touch(ScriptEvent::Type::TouchMove, slot, wx, wy);
        } else if (slot >= 0 && f.type == SDL_FINGERUP) {
            touch(ScriptEvent::Type::TouchUp, slot, wx, wy);
            slots_[slot] = kFree;
        }
    }

    // On the android platform the left mouse button is touch point 0, so the
    // touch controls can be tried (and driven by tools) on a desktop.
    void mouse_button(const SDL_MouseButtonEvent& b) {
        if (b.type == SDL_MOUSEBUTTONDOWN && slots_[0] == kFree) {
            slots_[0] = kMouse;
            touch(ScriptEvent::Type::TouchDown, 0, b.x, b.y);
        } else if (b.type == SDL_MOUSEBUTTONUP && slots_[0] == kMouse) {
            touch(ScriptEvent::Type::TouchUp, 0, b.x, b.y);
            slots_[0] = kFree;
        }
    }

    // Window coordinates to screen coordinates through the letterbox. The
    // drawable area may have more pixels than the window has points (high
    // density displays), so points are first scaled to drawable pixels.
    double to_screen_x(double wx) const { return box_.screen_x(wx * density_x_); }
    double to_screen_y(double wy) const { return box_.screen_y(wy * density_y_); }

    void update_letterbox() {
        int dw = 0, dh = 0, ww = 0, wh = 0;
        if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &dw, &dh) != 0) return;
        SDL_GetWindowSize(window_, &ww, &wh);
        box_ = Letterbox::fit(dw, dh);
        output_w_ = dw;
        output_h_ = dh;
        density_x_ = ww > 0 ? static_cast<double>(dw) / ww : 1.0;
        density_y_ = wh > 0 ? static_cast<double>(dh) / wh : 1.0;
        if (texture_ && texture_scale() != texture_scale_) drop_texture();  // made again at the new size
    }

    // The last picture, into the letterbox, black around it; false when
    // the renderer refused (its device is gone).
    bool redraw() {
        if (!renderer_ || !texture_) return false;
        if (failing_draws_ > 0) {
            --failing_draws_;
            return false;
        }
        // Black bars where the picture does not reach: the picture and the
        // bars together cover every pixel, so nothing is cleared first.
        std::array<SDL_Rect, 4> bars;
        int n = 0;
        const int right = box_.x + box_.w, bottom = box_.y + box_.h;
        if (box_.y > 0) bars[n++] = {0, 0, output_w_, box_.y};
        if (bottom < output_h_) bars[n++] = {0, bottom, output_w_, output_h_ - bottom};
        if (box_.x > 0) bars[n++] = {0, box_.y, box_.x, box_.h};
        if (right < output_w_) bars[n++] = {right, box_.y, output_w_ - right, box_.h};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        if (n > 0 && SDL_RenderFillRects(renderer_, bars.data(), n) != 0) return false;
        const SDL_Rect dest{box_.x, box_.y, box_.w, box_.h};
        if (SDL_RenderCopy(renderer_, texture_, nullptr, &dest) != 0) return false;
        SDL_RenderPresent(renderer_);
        return true;
    }

    // Puts the last picture on the screen. When the texture will not take
    // it or the renderer will not draw it, the device was lost: the texture
    // is made again, then the renderer as well. If even that fails the game
    // plays on unseen and the window tries again a second later.
    void show() {
        if (SDL_GetTicks64() < retry_at_ms_) return;
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt == 1) drop_texture();
            if (attempt == 2) drop_renderer();
            if (attempt > 0) context_lost_ = true;
            if ((renderer_ || make_renderer()) && (texture_ || make_texture()) && upload() && redraw()) {
                retry_at_ms_ = 0;
                return;
            }
        }
        retry_at_ms_ = SDL_GetTicks64() + kRetryMs;
    }

    bool upload() {
        if (!texture_) return false;
        if (texture_scale_ == 1)
            return SDL_UpdateTexture(texture_, nullptr, picture_.data(), Picture::kWidth * 4) == 0;
        // Each pixel becomes a square of scale x scale: a row is widened
        // once, then copied down.
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
        const int k = texture_scale_;
        for (int y = 0; y < Picture::kHeight; ++y) {
            const std::uint8_t* from = picture_.data() + static_cast<std::size_t>(y) * Picture::kWidth * 4;
            std::uint8_t* row = static_cast<std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * k * pitch;
            widen(from, row, k);
            for (int i = 1; i < k; ++i)
                std::memcpy(row + static_cast<std::ptrdiff_t>(i) * pitch, row, Picture::kWidth * k * 4);
        }
        SDL_UnlockTexture(texture_);
        return true;
    }

    // One row of the picture with each pixel k times over.
    static void widen(const std::uint8_t* from, std::uint8_t* to, int k) {
        int x = 0;
#if defined(__SSE2__)
        if (k == 2) {
            for (; x + 4 <= Picture::kWidth; x += 4) {
                const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x * 4));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x * 8), _mm_unpacklo_epi32(p, p));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x * 8 + 16), _mm_unpackhi_epi32(p, p));
            }
        }
#endif
        for (; x < Picture::kWidth; ++x) {
            std::uint32_t v;
            std::memcpy(&v, from + x * 4, 4);
            std::uint8_t* out = to + static_cast<std::ptrdiff_t>(x) * k * 4;
            for (int i = 0; i < k; ++i) std::memcpy(out + i * 4, &v, 4);
        }
    }

    // The picture in the texture's layout, kept so that a texture made
    // again can be filled without waiting for the game's next frame.
    void keep_picture(const Picture& screen) {
        if (swap_red_blue_) swap_red_blue(screen.rgba.data(), picture_.data(), picture_.size());
        else std::memcpy(picture_.data(), screen.rgba.data(), picture_.size());
    }

    // Bytes R G B A to B G R A (and back): the red and blue of each pixel
    // change places, four pixels at a time. `to` may be `from`.
    static void swap_red_blue(const std::uint8_t* from, std::uint8_t* to, std::size_t bytes) {
        std::size_t i = 0;
#if defined(__SSE2__)
        const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
        const __m128i low = _mm_set1_epi32(0xFF);
        for (; i + 16 <= bytes; i += 16) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            const __m128i q = _mm_or_si128(_mm_and_si128(p, keep),
                                           _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 16), low),
                                                        _mm_slli_epi32(_mm_and_si128(p, low), 16)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), q);
        }
#endif
        for (; i + 4 <= bytes; i += 4) {
            const std::uint8_t r = from[i], g = from[i + 1], b = from[i + 2], a = from[i + 3];
            to[i] = b;
            to[i + 1] = g;
            to[i + 2] = r;
            to[i + 3] = a;
        }
    }
    void opaque_black() {
        for (std::size_t i = 3; i < picture_.size(); i += 4) picture_[i] = 255;
    }

    bool make_renderer() {
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_ && software_gl(renderer_) && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
            // GL drawn by the processor scales the picture on every thread
            // it has; SDL's own software renderer does the same work for a
            // fraction of the time.
            SDL_DestroyRenderer(renderer_);
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            // A window with no pixels of its own to draw into (Wayland's)
            // keeps GL after all.
            if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        }
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return false;
        // Off even when SDL_RENDER_VSYNC asks for it: the frame pacer keeps
        // the game's time, not the display.
        SDL_RenderSetVSync(renderer_, 0);
        ++renderers_made_;
        update_letterbox();
        return true;
    }

    // Whether the renderer's GL is drawn by the processor (Mesa's llvmpipe
    // or softpipe, a virtual machine's or a remote desktop's fallback).
    static bool software_gl(SDL_Renderer* renderer) {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
        const std::string_view name = info.name;
        if (name != "opengl" && name != "opengles2" && name != "opengles") return false;
        using GetString = const unsigned char* (*)(unsigned int);
        auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        if (!get_string) return false;
        constexpr unsigned int kGlRenderer = 0x1F01;
        const unsigned char* text = get_string(kGlRenderer);
        if (!text) return false;
        const std::string_view gl = reinterpret_cast<const char*>(text);
        for (std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
            if (gl.find(soft) != std::string_view::npos) return true;
        return false;
    }

    // A software renderer copies a texture of the window's own layout and
    // size row by row, where it would convert and scale every pixel one at
    // a time: its texture is the letterbox's size, in the window's layout,
    // and the picture is widened into it here. Other renderers take the
    // picture's bytes as they are and scale on the graphics card.
    bool software() const {
        SDL_RendererInfo info{};
        return renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }
    int texture_scale() const { return software() ? std::max(1, box_.scale()) : 1; }

    bool make_texture() {
        Uint32 format = SDL_PIXELFORMAT_RGBA32;
        bool swap = false;
        if (software()) {
            const Uint32 window = SDL_GetWindowPixelFormat(window_);
            if (window == SDL_PIXELFORMAT_RGB888 || window == SDL_PIXELFORMAT_ARGB8888) {
                format = window;
                swap = true;
            }
        }
        const int k = texture_scale();
        texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, Picture::kWidth * k,
                                     Picture::kHeight * k);
        if (!texture_) return false;
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        texture_scale_ = k;
        // The kept picture follows the new texture's layout.
        if (swap != swap_red_blue_) swap_red_blue(picture_.data(), picture_.data(), picture_.size());
        swap_red_blue_ = swap;
        ++textures_made_;
        return true;
    }

    void drop_texture() {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    void drop_renderer() {
        drop_texture();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }

    // The game's pointer image replaces the system pointer, drawn at the
    // picture's scale so it stays as crisp as the rest.
    void update_cursor(const Image* pointer) {
        const int scale = std::max(1, box_.scale());
        if (pointer == cursor_image_ && scale == cursor_scale_) return;
        cursor_image_ = pointer;
        cursor_scale_ = scale;
        if (!pointer || pointer->frames.empty() || pointer->frames[0].width <= 0) {
            SDL_SetCursor(SDL_GetDefaultCursor());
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
            auto* row = static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                const std::uint8_t* src = f.rgba.data() + (static_cast<std::size_t>(y / scale) * f.width + x / scale) * 4;
                std::copy(src, src + 4, row + x * 4);
            }
        }
        SDL_UnlockSurface(s);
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
        if (cursor_) SDL_FreeCursor(cursor_);
        cursor_ = c;
    }

    const Options options_;
    const Assets& assets_;
    Settings settings_;  // as the player has them now
    std::function<void(const Settings&, const Settings&)> on_settings_;
    std::optional<PauseMenu> menu_;
    bool resume_on_escape_up_ = false;
    std::array<bool, 2> stick_pushed_{};  // the left stick's x and y, out of rest, in the menu
    std::optional<Picture> under_;  // the game's picture while the menu or the notice covers it
    std::pair<int, int> windowed_size_;  // the window's last size out of fullscreen
    bool video_ = false;
    bool controllers_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Cursor* cursor_ = nullptr;
    const Image* cursor_image_ = nullptr;
    int cursor_scale_ = 0;
    Letterbox box_;
    int output_w_ = 0, output_h_ = 0;  // the renderer's drawable pixels
    double density_x_ = 1, density_y_ = 1;
    // The last picture in the texture's layout, and whether that layout
    // has red and blue the other way round from the picture's.
    std::vector<std::uint8_t> picture_;
    bool swap_red_blue_ = false;
    int texture_scale_ = 1;  // the texture's size in pictures
    bool context_lost_ = false;
    static constexpr Uint64 kRetryMs = 1000;
    Uint64 retry_at_ms_ = 0;  // after a failed rebuild, no attempt before this
    int failing_draws_ = 0;   // draws still to fail, for tests
    int textures_made_ = 0, renderers_made_ = 0;
    bool closed_ = false;
    std::set<std::pair<int, int>> rewind_held_;  // (device, control) holding the rewind
    bool slow_pressed_ = false, shapes_pressed_ = false;
    // Assumed in view and focused until the window says otherwise, so a
    // desktop that never reports focus still plays.
    bool focused_ = true;
    bool minimised_ = false;
    std::string caption_ = "\x01";  // never a real caption, so the first present sets it
    std::array<SDL_FingerID, kTouchPoints> slots_{kFree, kFree, kFree, kFree};
    InputMap map_;
    std::vector<ScriptEvent> pending_;  // input for the next poll
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::map<SDL_JoystickID, std::array<double, 2>> sticks_;  // left stick x, y
};

}  // namespace

std::unique_ptr<Display> open_sdl_window(const Options& options, const Assets& assets, std::string& error,
                                         std::ostream* notes) {
    auto w = std::make_unique<SdlWindow>(options, assets);
    if (!w->open(error, notes)) return nullptr;
    return w;
}

void watch_sdl_settings(Display& display, std::function<void(const Settings&, const Settings&)> changed) {
    if (auto* w = dynamic_cast<SdlWindow*>(&display)) w->watch(std::move(changed));
}

std::optional<SdlWindowProbe> probe_sdl_window(const Display& display) {
    const auto* w = dynamic_cast<const SdlWindow*>(&display);
    if (!w) return std::nullopt;
    return w->probe();
}

void fail_sdl_draws(Display& display, int n) {
    if (auto* w = dynamic_cast<SdlWindow*>(&display)) w->fail_draws(n);
}

}  // namespace vl
