// The snake of falling bone pairs that turn 4's corridor and turn 7's rain
// share: pair after pair, where the gap between the two bones lies and how
// wide it is.
#pragma once

#include <array>
#include <stdexcept>

#include "core/game.h"
#include "hazards/bone.h"

namespace vl {

// One pair: the midpoint between the two bones' centres, and the distance
// between those centres.
struct BonePair {
    double mid;
    double gap;
    constexpr double left() const { return mid - gap / 2; }
    constexpr double right() const { return mid + gap / 2; }
};

// A run of pairs written as the moves from one pair to the next.
class Snake {
public:
    static constexpr int kMax = 46;

    constexpr Snake(double mid, double gap) { push({mid, gap}); }

    // Pairs 5 pixels apart, toward `mid` and ending on it.
    constexpr Snake to(double mid) const {
        Snake s = *this;
        const double step = mid > s.last().mid ? 5 : -5;
        while (s.last().mid != mid) {
            const double next = s.last().mid + step;
            if ((step > 0 && next > mid) || (step < 0 && next < mid))
                throw std::logic_error("snake target off the 5-pixel grid");
            s.push({next, s.last().gap});
        }
        return s;
    }
    // One pair moved sideways by `step`.
    constexpr Snake by(double step) const {
        Snake s = *this;
        s.push({s.last().mid + step, s.last().gap});
        return s;
    }
    // One more pair where the last one was.
    constexpr Snake hold() const { return by(0); }
    // One pair with the gap widened to `gap` about the same midpoint.
    constexpr Snake widen(double gap) const {
        Snake s = *this;
        s.push({s.last().mid, gap});
        return s;
    }

    constexpr int size() const { return n_; }
    constexpr const BonePair& operator[](int i) const { return pairs_.at(static_cast<std::size_t>(i)); }

private:
    constexpr const BonePair& last() const { return pairs_[static_cast<std::size_t>(n_ - 1)]; }
    constexpr void push(BonePair p) {
        if (n_ == kMax) throw std::logic_error("snake longer than its pairs");
        pairs_[static_cast<std::size_t>(n_++)] = p;
    }

    std::array<BonePair, kMax> pairs_{};
    int n_ = 0;
};

// Right and back, left and back, right past the start with one long step,
// widening at the far end, then back toward the middle.
inline constexpr Snake kSnake = Snake(317.5, 105)
                                    .to(347.5)
                                    .to(317.5)
                                    .hold()
                                    .to(292.5)
                                    .hold()
                                    .by(+5)
                                    .by(+10)
                                    .to(372.5)
                                    .widen(115)
                                    .widen(125)
                                    .to(347.5)
                                    .hold()
                                    .to(332.5);
static_assert(kSnake.size() == Snake::kMax);

// A pair of lying bones of length 2 dropping from the top edge at 10 pixels
// per frame.
inline void drop_pair(Game& g, const BonePair& p) {
    for (double x : {p.left(), p.right()})
        spawn_bone(g, {.x = x, .y = 0, .length = 2, .rotation = 90, .speed = 10, .direction = 270});
}

}  // namespace vl
