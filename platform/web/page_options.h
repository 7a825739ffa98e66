// The page's address as a command line. Each URL parameter the page knows
// becomes the option of the same name (`?seed=7&debug` is `--seed 7
// --debug`) and goes through the command line's own parser, so a value is
// accepted or refused exactly as it would be there; a refused one is left out
// with a message for the page, and the game starts without it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/options.h"

namespace vl {

struct PageOptions {
    Options options;
    std::vector<std::string> problems;   // one line each, for the page to show
    std::optional<std::uint64_t> step;   // ?step=N: run N frames unpaced, then wait for the test driving the page
};

// `query` is the address's search part, with or without its leading '?'.
// On a touch device the game runs on the android platform (with its touch
// controls) unless ?platform says otherwise.
PageOptions page_options(std::string_view query, bool touch_device);

// What a replay file says about the game it recorded: its second line
// (`# replay: vorlumen --seed N ... --input FILE`, as --record writes it)
// sets the seed, fps, platform and debug flag of `page`; the player's own
// settings (volumes, flashing) stay. A file without that line keeps the
// page's. On success returns nothing and `page` is the options to replay
// with; otherwise the one-line reason.
std::optional<std::string> apply_replay_header(std::string_view text, Options& page);

}  // namespace vl
