// The built-in player: it plays the real game through the same key events a
// person makes, and looks ahead only by copying the game and stepping the
// copies. Menus, lines and the strike take a few fixed habits; in the enemy
// turns a beam search over short runs of held arrows steers the heart to
// lose the least HP and KR.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "core/game.h"
#include "runtime/driver.h"
#include "runtime/input_script.h"

namespace vl {

// How far and how wide the search looks. The defaults clear the battle; the
// figures in the README are measured with them.
struct SearchShape {
    int segment = 6;  // frames one choice of keys is held
    int depth = 5;    // choices in a row, so the look-ahead is segment * depth frames
    int beam = 6;     // futures kept from one choice to the next
};

// What a run of the built-in player came to.
struct AutoplayReport {
    bool cleared = false;          // reached the credits
    bool died = false;             // the heart was lost at least once
    std::uint64_t frames = 0;      // frames played
    double lowest_hp = 0;          // HP at its lowest in the battle
    std::vector<double> hp_lost;   // HP lost in each enemy turn, turn 1 first
    double search_seconds = 0;     // processor time of every look-ahead
    double slowest_decision = 0;   // processor seconds of the search's largest share of one frame
    std::uint64_t decisions = 0;   // searches finished (one a segment of held keys)
};

// Prints the report as the headless summary lines.
void print_report(const AutoplayReport& r, std::ostream& out);

class Autoplayer {
public:
    explicit Autoplayer(SearchShape shape = {}) : shape_(shape) {}

    // The key events to apply this frame, decided on the game as its frame
    // has just begun (presses of last frame forgotten, nothing applied yet).
    void decide(const Game& g, std::vector<ScriptEvent>& out);
    // Notes what the frame did, after it ran (for the report).
    void observe(const Game& g);
    // The events that let go of every key the player holds, when a person
    // takes the controls back.
    void let_go(const Game& g, std::vector<ScriptEvent>& out) const;

    const AutoplayReport& report() const { return report_; }

private:
    // Keys as bits, in the order of vl::Key.
    using Keys = std::uint8_t;
    struct Future {
        Game game;
        double damage = 0;
        double rank = 0;
        std::vector<Keys> moves;  // one per segment, first first
    };
    Keys steer(const Game& g);
    void start_search(const Game& g);
    void search_level();

    SearchShape shape_;
    std::vector<Keys> plan_;     // this segment's keys, one a frame, the next first
    // The search for the segment after this one, from the state this
    // segment's keys lead to (the game is deterministic, so that is the state
    // the next segment starts from): one level of the beam a frame, so that no
    // frame's decision holds up its drawing.
    std::vector<Future> beam_;
    int level_ = -1;             // levels done; -1 while no search is under way
    AutoplayReport report_;
    bool started_ = false;
    int turn_ = -1;              // the enemy turn counted in hp_lost, or -1
    double last_hp_ = 0;
};

// The built-in player as the frame loop's driver: it plays until a person
// presses a key or touches the screen, then lets go of its keys at that frame
// and leaves the game to them. Headless, a lost heart ends the run. The report
// is printed when the run ends.
std::unique_ptr<FrameDriver> make_autoplay_driver(bool headless, SearchShape shape = {});

}  // namespace vl
