// The built-in player: fixed habits on the menus and a beam search over held
// arrows in the enemy turns, on copies of the game.
#include "play/autoplay.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>

#include "heart/soul.h"
#include "runtime/numeric.h"

namespace vl {

namespace {

using Keys = std::uint8_t;

constexpr Keys bit(Key k) { return static_cast<Keys>(1u << static_cast<unsigned>(k)); }
constexpr std::array<Key, 6> kPlayedKeys{Key::Z, Key::X, Key::Left, Key::Right, Key::Up, Key::Down};
constexpr Keys kMoveKeys = bit(Key::Left) | bit(Key::Right) | bit(Key::Up) | bit(Key::Down);

// The nine ways to hold the arrows: still, the four sides and the diagonals.
constexpr std::array<Keys, 9> kMoves{
    0,
    bit(Key::Left),
    bit(Key::Right),
    bit(Key::Up),
    bit(Key::Down),
    bit(Key::Left) | bit(Key::Up),
    bit(Key::Right) | bit(Key::Up),
    bit(Key::Left) | bit(Key::Down),
    bit(Key::Right) | bit(Key::Down),
};

// A lost heart outweighs any amount of damage.
constexpr double kDeathCost = 1e6;
// A heart near the middle of the box keeps more ways out; worth a little.
constexpr double kCentreWeight = 0.004;
// HP (or KR) below which a player turn goes to the items first.
constexpr double kItemBelow = 70;

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool in_battle(const Game& g) { return g.room() == "fight1"; }
bool steering(const Game& g) { return in_battle(g) && g.global.battle == 1; }
bool lost(const Game& g) { return g.room() == "gameover" || (in_battle(g) && approx_le(g.global.kr, 0)); }

// Taps are a press on every fourth frame and a release between, slower than
// the three-frame debounce of the menus.
bool tap_frame(const Game& g) { return g.frame() % 4 == 0; }

// The keys the menus, lines and screens get on this frame: the same rule in
// the real game and in every copy, so the copies see the taps they will get.
Keys habit_keys(const Game& g) {
    if (!tap_frame(g)) return 0;
    if (!in_battle(g) || g.global.battle == 1) return bit(Key::Z);  // title, lines, credits, game over
    const Global& gl = g.global;
    if (gl.player == 1 && gl.select == 0) {
        const bool heal = std::min(gl.HP, gl.kr) < kItemBelow && !gl.item.empty();
        const int want = heal ? 3 : 1;
        return gl.button == want ? bit(Key::Z) : bit(Key::Right);
    }
    if (gl.select == 2 || gl.select == 4) return bit(Key::X);  // ACT or MERCY opened by mistake
    return bit(Key::Z);  // the FIGHT menu, the target board, the item list, a result line
}

// Runs one frame of a copy with `keys` held; `begun` when its frame has
// already begun (the copy of the real game at the decision).
void step(Game& c, Keys keys, bool begun) {
    if (!begun) c.begin_frame();
    keys |= habit_keys(c);
    for (Key k : kPlayedKeys) {
        const bool want = keys & bit(k);
        if (want && !c.input.held(k)) c.input.press(k);
        else if (!want && c.input.held(k)) c.input.release(k);
    }
    c.simulate();
    c.take_sounds();
    c.take_messages();
    c.take_released_surfaces();
    c.end_frame();
}

double health(const Game& g) { return g.global.HP + g.global.kr; }

// What a future is worth ranking by, lower is better: the damage it takes and
// a little for a heart far from the middle of the box.
double leaf_cost(const Game& g, double damage) {
    if (lost(g)) return damage + kDeathCost;
    double cost = damage;
    if (const Soul* s = g.find<Soul>()) {
        const Global& gl = g.global;
        cost += kCentreWeight * (std::abs(s->x - gl.f_x) + std::abs(s->y - gl.f_y));
    }
    return cost;
}

}  // namespace

void print_report(const AutoplayReport& r, std::ostream& out) {
    out << "autoplay: " << (r.cleared ? "cleared" : r.died ? "died" : "stopped") << " after " << r.frames
        << " frames\n";
    out << "lowest HP: " << num_to_text(r.lowest_hp) << '\n';
    out << "HP lost per enemy turn:";
    for (double h : r.hp_lost) out << ' ' << num_to_text(h);
    out << '\n';
    out << std::fixed << std::setprecision(3) << "search: " << r.search_seconds << " s of processor time in "
        << r.decisions << " searches, at most " << r.slowest_decision * 1000 << " ms in one frame\n";
    out << std::defaultfloat;
}

void Autoplayer::decide(const Game& g, std::vector<ScriptEvent>& out) {
    Keys want = habit_keys(g);
    if (steering(g)) {
        want |= steer(g);
    } else {
        plan_.clear();
        level_ = -1;
    }
    for (Key k : kPlayedKeys) {
        const bool down = want & bit(k);
        if (down != g.input.held(k))
            out.push_back({.frame = g.frame(), .type = down ? ScriptEvent::Type::KeyDown : ScriptEvent::Type::KeyUp,
                           .key = k});
    }
}

void Autoplayer::let_go(const Game& g, std::vector<ScriptEvent>& out) const {
    for (Key k : kPlayedKeys)
        if (g.input.held(k)) out.push_back({.frame = g.frame(), .type = ScriptEvent::Type::KeyUp, .key = k});
}

Autoplayer::Keys Autoplayer::steer(const Game& g) {
    const double t0 = thread_seconds();
    if (plan_.empty()) {
        // The search started a segment ago is done (what is left of it is
        // finished now); on the first frame of steering there is none, and the
        // heart holds still for a segment while the first one runs.
        while (level_ >= 0 && level_ < shape_.depth) search_level();
        Keys next = 0;
        if (level_ >= 0) {
            next = beam_.empty() || beam_.front().moves.empty() ? 0 : beam_.front().moves.front();
            ++report_.decisions;
        }
        plan_.assign(static_cast<std::size_t>(shape_.segment), next);
        start_search(g);
    } else if (level_ >= 0 && level_ < shape_.depth) {
        search_level();
    }
    const double spent = thread_seconds() - t0;
    report_.search_seconds += spent;
    report_.slowest_decision = std::max(report_.slowest_decision, spent);
    const Keys k = plan_.front();
    plan_.erase(plan_.begin());
    return k & (kMoveKeys | bit(Key::X));
}

void Autoplayer::start_search(const Game& g) {
    beam_.clear();
    beam_.push_back({g, 0, 0, {}});
    Game& root = beam_.front().game;
    for (std::size_t i = 0; i < plan_.size() && !lost(root); ++i) step(root, plan_[i], i == 0);
    level_ = 0;
    search_level();
}

void Autoplayer::search_level() {
    std::vector<Future> next;
    next.reserve(beam_.size() * kMoves.size());
    for (const Future& f : beam_) {
        for (Keys m : kMoves) {
            Future child{f.game, f.damage, 0, f.moves};
            child.moves.push_back(m);
            const double before = health(child.game);
            for (int i = 0; i < shape_.segment && !lost(child.game); ++i) step(child.game, m, false);
            child.damage += std::max(0.0, before - health(child.game));
            child.rank = leaf_cost(child.game, child.damage);
            next.push_back(std::move(child));
        }
    }
    std::stable_sort(next.begin(), next.end(), [](const Future& a, const Future& b) { return a.rank < b.rank; });
    // The kept futures are spread out: of two hearts in the same spot only
    // the better future stays.
    beam_.clear();
    std::vector<std::pair<long, long>> spots;
    for (Future& f : next) {
        if (static_cast<int>(beam_.size()) >= shape_.beam) break;
        std::pair<long, long> spot{0, 0};
        if (const Soul* s = f.game.find<Soul>()) spot = {std::lround(s->x / 2), std::lround(s->y / 2)};
        if (std::find(spots.begin(), spots.end(), spot) != spots.end()) continue;
        spots.push_back(spot);
        beam_.push_back(std::move(f));
    }
    ++level_;
}

void Autoplayer::observe(const Game& g) {
    report_.frames = g.frame();
    if (g.room() == "over") report_.cleared = true;
    if (g.room() == "gameover") report_.died = true;
    if (!in_battle(g)) {
        turn_ = -1;
        return;
    }
    const Global& gl = g.global;
    if (!started_) {
        started_ = true;
        report_.lowest_hp = gl.HP;
        last_hp_ = gl.HP;
    }
    report_.lowest_hp = std::min(report_.lowest_hp, gl.HP);
    const bool enemy_turn = gl.huihe >= 1 && gl.huihe <= 13 && gl.huihe % 2 == 1;
    if (enemy_turn) {
        const int turn = (gl.huihe + 1) / 2;
        if (static_cast<int>(report_.hp_lost.size()) < turn) report_.hp_lost.resize(static_cast<std::size_t>(turn), 0);
        if (turn_ == turn) report_.hp_lost[static_cast<std::size_t>(turn - 1)] += std::max(0.0, last_hp_ - gl.HP);
        turn_ = turn;
    } else {
        turn_ = -1;
    }
    last_hp_ = gl.HP;
}

namespace {

class AutoplayDriver final : public FrameDriver {
public:
    AutoplayDriver(bool headless, SearchShape shape) : headless_(headless), player_(shape) {}

    bool before_frame(Game&, std::vector<ScriptEvent>& polled, const ToolKeys&) override {
        if (!handed_back_) {
            for (const ScriptEvent& e : polled) {
                if (e.type == ScriptEvent::Type::KeyDown || e.type == ScriptEvent::Type::TouchDown) {
                    handed_back_ = true;
                    let_go_ = true;
                }
            }
        }
        return true;
    }

    void input(const Game& g, std::vector<ScriptEvent>& events) override {
        std::vector<ScriptEvent> mine;
        if (!handed_back_) {
            player_.decide(g, mine);
        } else if (let_go_) {
            // Before the person's own events, so a key they press that the
            // player held still counts as pressed.
            player_.let_go(g, mine);
            let_go_ = false;
        }
        events.insert(events.begin(), mine.begin(), mine.end());
    }

    bool after_frame(Game& g) override {
        if (handed_back_) return true;
        player_.observe(g);
        return !(headless_ && player_.report().died);
    }

    void finish(std::ostream& out) override {
        print_report(player_.report(), out);
        out.flush();
    }

private:
    bool headless_;
    Autoplayer player_;
    bool handed_back_ = false;
    bool let_go_ = false;
};

}  // namespace

std::unique_ptr<FrameDriver> make_autoplay_driver(bool headless, SearchShape shape) {
    return std::make_unique<AutoplayDriver>(headless, shape);
}

}  // namespace vl
