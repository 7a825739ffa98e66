// Practice: the start of a turn, its repeats, the rewind, slow motion and the
// hit shapes.
#include "play/practice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "heart/soul.h"
#include "runtime/canvas.h"
#include "runtime/collision.h"

namespace vl {

namespace {

constexpr std::array<Key, 7> kKeys{Key::Z, Key::X, Key::G, Key::Left, Key::Right, Key::Up, Key::Down};

// One frame of the game without the platform's side: nothing drawn, the
// frame's sounds and pictures let go.
void step_unseen(Game& g, const std::vector<ScriptEvent>& events) {
    g.begin_frame();
    for (const ScriptEvent& e : events) apply(g.input, e);
    g.simulate();
    g.take_sounds();
    g.take_messages();
    g.take_released_surfaces();
    g.end_frame();
}

bool in_turn(const Game& g, int turn) { return g.room() == "fight1" && g.global.huihe == 2 * turn - 1; }

}  // namespace

Game practice_start(const Game& launch, int turn) {
    Game g = launch;
    // The frames a whole debug playthrough takes, and more: the battle is
    // scripted, so Z on every fourth frame always gets there.
    for (int i = 0; i < 100000 && !in_turn(g, turn) && !g.ended(); ++i) {
        std::vector<ScriptEvent> events;
        const bool z = (g.frame() + 1) % 4 == 0;
        if (z != g.input.held(Key::Z))
            events.push_back({.type = z ? ScriptEvent::Type::KeyDown : ScriptEvent::Type::KeyUp, .key = Key::Z});
        step_unseen(g, events);
        // Kept from harm the way a debug run is, after the frame's clamp.
        g.global.HP = g.global.max_HP;
        g.global.kr = 120;
    }
    g.global.HP = g.global.max_HP;
    g.global.kr = 120;
    return g;
}

void draw_hit_shapes(const Game& g, Canvas& c) {
    constexpr int W = Canvas::kWidth, H = Canvas::kHeight;
    // 0 nothing, 1 a hazard's pixel, 2 the heart's; then only the pixels of a
    // shape on its edge are kept.
    std::vector<std::uint8_t> cover(static_cast<std::size_t>(W) * H, 0);
    auto mark = [&](const Entity& e, std::uint8_t value) {
        const PlacedShape shape = placed_shape(e);
        const Rect b = shape.box;
        if (!shape.valid || b.empty()) return;
        const int x0 = std::max(0, static_cast<int>(std::floor(b.left)));
        const int x1 = std::min(W, static_cast<int>(std::ceil(b.right)));
        const int y0 = std::max(0, static_cast<int>(std::floor(b.top)));
        const int y1 = std::min(H, static_cast<int>(std::ceil(b.bottom)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (shape_contains(shape, x + 0.5, y + 0.5)) cover[static_cast<std::size_t>(y) * W + x] = value;
    };
    for (const Entity* e : g.entities())
        if (!e->removed() && e->contact_kind() == &Soul::info) mark(*e, 1);
    if (const Soul* s = g.find<Soul>()) mark(*s, 2);
    auto at = [&](int x, int y) -> std::uint8_t {
        return x < 0 || y < 0 || x >= W || y >= H ? 0 : cover[static_cast<std::size_t>(y) * W + x];
    };
    std::vector<std::uint8_t> edge(cover.size(), 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::uint8_t v = at(x, y);
            if (v && (at(x - 1, y) != v || at(x + 1, y) != v || at(x, y - 1) != v || at(x, y + 1) != v))
                edge[static_cast<std::size_t>(y) * W + x] = v;
        }
    // Each screen pixel shows the room pixel the view samples there, so the
    // outlines sit on what is drawn, shaken or turned.
    const Canvas::ViewMap view = c.view_map(g.view);
    for (int sy = 0; sy < H; ++sy)
        for (int sx = 0; sx < W; ++sx) {
            double rx = 0, ry = 0;
            if (!view.room_point(sx, sy, rx, ry)) continue;
            const std::uint8_t v = edge[static_cast<std::size_t>(ry) * W + static_cast<std::size_t>(rx)];
            if (v) c.fill_rect(sx, sy, sx, sy, v == 2 ? Rgb{0, 255, 0} : colors::yellow);
        }
}

bool Practice::before_frame(Game& g, std::vector<ScriptEvent>& polled, const ToolKeys& tools) {
    if (!start_) {
        start_ = std::make_unique<Game>(practice_start(g, turn_));
        if (out_) {
            *out_ << "practice: enemy turn " << turn_ << ", each attempt from the game's frame "
                  << start_->frame() + 1 << '\n';
            out_->flush();
        }
        begin_attempt(g);
    }
    if (tools.slow_motion) slow_ = !slow_;
    if (tools.hit_shapes) shapes_ = !shapes_;
    const Input before = physical_;
    for (const ScriptEvent& e : polled) apply(physical_, e);
    if (tools.rewind) {
        // The keys pressed while the game runs backward only change what the
        // player holds when it goes on.
        polled.clear();
        held_back_.clear();
        rewind(g);
        return false;
    }
    if (slow_ && (odd_ = !odd_)) {
        held_back_.insert(held_back_.end(), polled.begin(), polled.end());
        polled.clear();
        return false;
    }
    polled.insert(polled.begin(), held_back_.begin(), held_back_.end());
    held_back_.clear();
    physical_before_ = before;
    return true;
}

void Practice::input(const Game& g, std::vector<ScriptEvent>& events) {
    if (resync_) {
        // The game's keys are those of another moment (the turn's start, a
        // rewound frame): it is told what the player holds now, before this
        // frame's own events.
        std::vector<ScriptEvent> sync;
        for (Key k : kKeys) {
            const bool down = physical_before_.held(k);
            if (down != g.input.held(k))
                sync.push_back({.frame = g.frame(), .type = down ? ScriptEvent::Type::KeyDown : ScriptEvent::Type::KeyUp,
                                .key = k});
        }
        events.insert(events.begin(), sync.begin(), sync.end());
        resync_ = false;
    }
    applied_.push_back({g.frame(), events});
}

void Practice::draw_over(const Game& g, Canvas& c) const {
    if (shapes_) draw_hit_shapes(g, c);
}

bool Practice::after_frame(Game& g) {
    // The turn is over, or the heart is lost: the next attempt begins at once.
    if (!in_turn(g, turn_)) {
        begin_attempt(g);
        return true;
    }
    if (g.frame() % kSnapshotEvery == 0) snapshots_.push_back({g.frame(), g});
    while (snapshots_.size() > 1 && snapshots_[1].frame + kRewindFrames <= g.frame()) snapshots_.pop_front();
    while (!applied_.empty() && applied_.front().frame <= snapshots_.front().frame) applied_.pop_front();
    return true;
}

void Practice::begin_attempt(Game& g) {
    g = *start_;
    snapshots_.clear();
    applied_.clear();
    snapshots_.push_back({g.frame(), g});
    resync_ = true;
}

void Practice::rewind(Game& g) {
    const std::uint64_t oldest = snapshots_.front().frame;
    const std::uint64_t target = std::max(oldest, g.frame() >= oldest + kRewindSpeed ? g.frame() - kRewindSpeed : oldest);
    while (snapshots_.size() > 1 && snapshots_.back().frame > target) snapshots_.pop_back();
    while (!applied_.empty() && applied_.back().frame > target) applied_.pop_back();
    // From the last kept state at or before the target, the frames between
    // are stepped again with the events they had.
    g = snapshots_.back().game;
    for (const Applied& a : applied_)
        if (a.frame > g.frame() && a.frame <= target) step_unseen(g, a.events);
    resync_ = true;
}

}  // namespace vl
