// Practice: one enemy turn over and over, from the state a real game has at
// its start, with tools around the game that never change it: rewind through
// the last ten seconds, slow motion and the hit shapes drawn over the
// picture. All of it is a driver of the frame loop; the game itself only ever
// steps, frame by frame, with key events.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <vector>

#include "core/game.h"
#include "runtime/driver.h"

namespace vl {

// The state at the start of enemy turn `turn` (1 to 7), from `launch` (a game
// as it stands at launch): the battle played through with Z tapped and the
// heart kept from harm, up to the frame on which the turn begins; then full
// HP and KR. What the earlier turns leave (the turn counter, the boss's
// place, the background, the box) is what they really leave.
Game practice_start(const Game& launch, int turn);

// Draws the collision pixels of the heart and of every hazard as outlines
// over the finished picture, through the view.
void draw_hit_shapes(const Game& g, Canvas& c);

class Practice final : public FrameDriver {
public:
    static constexpr int kSnapshotEvery = 8;     // frames between kept states
    static constexpr int kRewindFrames = 600;    // how far back a rewind reaches (10 s at 60 fps)
    static constexpr int kRewindSpeed = 2;       // frames back per display frame

    // `out`, when given, is told the game's frame each attempt starts on
    // (the frame numbers of the trace).
    explicit Practice(int turn, std::ostream* out = nullptr) : turn_(turn), out_(out) {}

    bool before_frame(Game& g, std::vector<ScriptEvent>& polled, const ToolKeys& tools) override;
    void input(const Game& g, std::vector<ScriptEvent>& events) override;
    void draw_over(const Game& g, Canvas& c) const override;
    bool after_frame(Game& g) override;

    bool slow_motion() const { return slow_; }
    bool hit_shapes() const { return shapes_; }
    // The frames a rewind can still go back to, oldest first.
    std::uint64_t oldest_frame() const { return snapshots_.empty() ? 0 : snapshots_.front().frame; }
    std::size_t snapshots() const { return snapshots_.size(); }

private:
    struct Snapshot {
        std::uint64_t frame;
        Game game;
    };
    struct Applied {
        std::uint64_t frame;
        std::vector<ScriptEvent> events;
    };
    void begin_attempt(Game& g);
    void rewind(Game& g);

    int turn_;
    std::ostream* out_;
    std::unique_ptr<Game> start_;      // made on the first frame, from the game at launch
    std::deque<Snapshot> snapshots_;   // every kSnapshotEvery frames of the last kRewindFrames
    std::deque<Applied> applied_;      // the events of every frame since the oldest snapshot
    Input physical_;                   // the keys as the player holds them
    Input physical_before_;            // ... before this frame's events
    std::vector<ScriptEvent> held_back_;  // events of display frames on which the game stood still
    bool resync_ = false;              // the game's keys may differ from the player's
    bool slow_ = false, shapes_ = false;
    bool odd_ = false;                 // slow motion: this display frame steps
};

}  // namespace vl
