// The battle music written out as notes: the composition, independent of
// how the instruments sound.
#pragma once

#include <cstdint>
#include <vector>

namespace vl::music {

enum class Instrument : std::uint8_t { Lead, Echo, Arp, Bass, Pad, Kick, Snare, Hat, OpenHat, Crash };

struct Note {
    std::int64_t start = 0;   // in samples from the start of the piece
    std::int32_t length = 0;  // samples the note is held (drums ignore it)
    Instrument instrument = Instrument::Lead;
    float pitch = 0;          // MIDI note number
    float velocity = 1;       // 0..1
};

struct Score {
    std::vector<Note> notes;  // in order of start
    std::int64_t length = 0;  // samples until the end of the last bar
};

// One sixteenth note, in samples (about 138 beats a minute).
constexpr std::int64_t kStep = 4800;
constexpr std::int64_t kBar = 16 * kStep;

// The battle music. Throws std::logic_error if a line of the score is
// malformed (a bar that does not add up to sixteen steps, an unknown note).
Score compose_bjm();

}  // namespace vl::music
