// Small helpers that let a turn script read like its timeline: each moment
// of a turn is one line against the attack clock.
//
//   Timeline t{b.timer};
//   t.at(30, [&] { ... });                  on clock 30
//   t.at({40, 70, 75}, [&] { ... });        on each of the listed clocks
//   t.every(25, 50, 525, [&] { ... });      on 50, 75, ... 525
//   t.during(75, 400, [&] { ... });         on every clock from 75 to 400
//   t.from(15, [&] { ... });                on every clock from 15 on
#pragma once

#include <initializer_list>

namespace vl {

class Timeline {
public:
    explicit Timeline(int clock) : clock_(clock) {}

    int clock() const { return clock_; }

    template <class F>
    void at(int t, F&& f) const {
        if (clock_ == t) f();
    }
    template <class F>
    void at(std::initializer_list<int> ts, F&& f) const {
        for (int t : ts)
            if (clock_ == t) f();
    }
    // Every n clocks from `first` to `last`, both included when they fall on
    // the beat.
    template <class F>
    void every(int n, int first, int last, F&& f) const {
        if (n > 0 && clock_ >= first && clock_ <= last && (clock_ - first) % n == 0) f();
    }
    template <class F>
    void during(int first, int last, F&& f) const {
        if (clock_ >= first && clock_ <= last) f();
    }
    template <class F>
    void from(int first, F&& f) const {
        if (clock_ >= first) f();
    }

private:
    int clock_;
};

}  // namespace vl
