// The trace: a JSON Lines record of a run, one line per frame, written after
// the frame's draw phase. Two runs with the same seed and input write the
// same bytes, so traces can be compared with cmp.
//
//   {"seed":N,"fps":N,"version":"..."}
//   {"frame":F,"room":"...","global":{...},"counts":{"KIND":N,...},"sounds":[...],
//    "stopped":[...],"view":{...},"entities":[...]}        + "message":"TEXT"
//
// Numbers are written in their shortest form that reads back to the same
// double (so whole numbers have no decimals); a value that is not finite,
// which JSON cannot hold, is written as null. Kinds in `counts` are sorted by
// name; listed entities come in creation order.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/world.h"

namespace vl {

struct TraceKinds {
    bool all = false;
    std::vector<std::string> names;
    bool includes(std::string_view kind) const;
};

// Appends JSON text for the values the trace holds.
void json_string(std::string& out, std::string_view s);
void json_number(std::string& out, double v);

std::string trace_header(std::uint64_t seed, int fps);

// The line of the frame just drawn: `sounds` are the frame's play and stop
// requests in order, `messages` the message boxes it showed.
std::string trace_frame(const World& world, const TraceKinds& kinds, const std::vector<SoundEvent>& sounds,
                        const std::vector<std::string>& messages);

}  // namespace vl
