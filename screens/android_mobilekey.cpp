// android_mobilekey - the touch overlay.
#include "screens/android_mobilekey.h"

#include "runtime/numeric.h"

namespace vl {

namespace {

// The overlay's keys in the order it tests and presses them.
constexpr std::array<Key, 7> kKeys{Key::Z, Key::X, Key::G, Key::Right, Key::Up, Key::Left, Key::Down};
constexpr int kZ = 0, kX = 1, kG = 2, kRight = 3, kUp = 4, kLeft = 5, kDown = 6;

constexpr double kStickX = 140, kStickY = 360;

// The stick's sectors, both bounds included. Neighbours overlap by 45
// degrees, so a diagonal touch presses two arrows.
bool in_sector(int key, double deg) {
    switch (key) {
    case kRight: return approx_ge(deg, 292.5) || approx_le(deg, 67.5);
    case kUp: return approx_ge(deg, 22.5) && approx_le(deg, 157.5);
    case kLeft: return approx_ge(deg, 112.5) && approx_le(deg, 247.5);
    default: return approx_ge(deg, 202.5) && approx_le(deg, 337.5);
    }
}

}  // namespace

void AndroidMobilekey::create(Game& g) {
    if (g.config().platform != Platform::Android) g.remove(*this);
}

void AndroidMobilekey::handle_stick(double tx, double ty, int& first, int& second) {
    stick_handled = true;
    // A touch right on the centre has direction 0 and counts as right.
    const double deg = point_direction(kStickX, kStickY, tx, ty);
    for (int k : {kRight, kUp, kLeft, kDown}) {
        if (!in_sector(k, deg)) continue;
        touched[static_cast<std::size_t>(k)] = true;
        if (first < 0) first = k;
        else if (second < 0) second = k;
    }
}

void AndroidMobilekey::step(Game& g) {
    touched.fill(false);
    stick_handled = false;

    for (int i = 0; i < kTouchPoints; ++i) {
        int first = -1, second = -1;  // re-press keys of this touch
        const Touch& t = g.input.touch(i);
        if (t.down) {
            // The zones are whole columns of the screen; the first match wins.
            if (t.x >= 560) first = kZ;
            else if (t.x >= 480) first = kX;
            else if (t.x >= 400) first = kG;
            else if (!stick_handled) handle_stick(t.x, t.y, first, second);
            // Only the lowest-numbered touch left of 400 steers.
            if (first == kZ || first == kX || first == kG) touched[static_cast<std::size_t>(first)] = true;
        }
        // A new finger on a key that is already down gives the game a fresh
        // press of it.
        if (t.pressed) {
            for (int k : {first, second}) {
                if (k < 0) continue;
                const Key key = kKeys[static_cast<std::size_t>(k)];
                if (g.input.held(key)) {
                    g.input.release(key);
                    g.input.press(key);
                }
            }
        }
    }

    for (std::size_t k = 0; k < kKeys.size(); ++k)
        if (touched[k] && !g.input.held(kKeys[k])) g.input.press(kKeys[k]);
    for (std::size_t k = 0; k < kKeys.size(); ++k)
        if (!touched[k] && g.input.held(kKeys[k])) g.input.release(kKeys[k]);
}

void AndroidMobilekey::draw_overlay(const Game& g, Canvas& c) const {
    c.draw_line_shaded(400, 470, 470, 470, 20, colors::purple, colors::cyan, 0.65);
    c.draw_line_shaded(480, 450, 550, 450, 30, colors::magenta, colors::purple, 0.65);
    c.draw_line_shaded(560, 450, 630, 450, 30, colors::purple, colors::magenta, 0.7);
    c.draw_image(g.assets().image("key"), 0, kStickX, kStickY, 2, 2, 0, colors::white, 0.5);
}

void AndroidMobilekey::fields(FieldVisitor& v) const {
    static constexpr std::array<const char*, 7> kNames{"touched_z", "touched_x", "touched_g", "touched_right", "touched_up", "touched_left", "touched_down"};
    for (std::size_t k = 0; k < kNames.size(); ++k) v.field(kNames[k], touched[k]);
    v.field("stick_handled", stick_handled);
}

}  // namespace vl
