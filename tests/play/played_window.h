// A window for the frame loop that a test plays, as a person would: keys
// held and practice keys given per display frame.
#pragma once

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "runtime/platform.h"

namespace vl::test {

// A window for the frame loop that a test plays: on display frame i (from
// 0) the player holds the keys keys(i) and the practice keys tools(i); the
// window closes after `frames` display frames.
class PlayedWindow final : public Display {
public:
    using Held = std::set<Key>;
    PlayedWindow(int frames, std::function<Held(int)> keys, std::function<ToolKeys(int)> tools = {})
        : frames_(frames), keys_(std::move(keys)), tools_(std::move(tools)) {}

    bool poll(std::vector<ScriptEvent>& events) override {
        if (i_ >= frames_) return false;
        const Held now = keys_(i_);
        for (Key k : {Key::Z, Key::X, Key::Left, Key::Right, Key::Up, Key::Down}) {
            if (now.count(k) != held_.count(k))
                events.push_back({.type = now.count(k) ? ScriptEvent::Type::KeyDown : ScriptEvent::Type::KeyUp, .key = k});
        }
        held_ = now;
        tool_ = tools_ ? tools_(i_) : ToolKeys{};
        ++i_;
        return true;
    }
    ToolKeys take_tools() override { return std::exchange(tool_, {}); }
    void present(const Picture&, const std::string&, const Image*) override {}
    void show_message(const std::string&, const std::string&) override {}

private:
    int frames_;
    std::function<Held(int)> keys_;
    std::function<ToolKeys(int)> tools_;
    Held held_;
    ToolKeys tool_;
    int i_ = 0;
};

}  // namespace vl::test
