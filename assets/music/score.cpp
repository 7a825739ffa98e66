// The battle music `bjm`, in D minor at about 138 beats a minute: a table of
// sections, each with its chords, its melody and the patterns of its bass,
// drums, arpeggio and pad, turned into notes.
#include "assets/music/score.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vl::music {

namespace {

// --- Patterns --------------------------------------------------------------

// Bass, one character a sixteenth: R the chord's root, O the root an octave
// up, F its fifth, '-' holds the note before, '.' rests.
namespace bass {
[[maybe_unused]] constexpr const char* kNone = "";
constexpr const char* kSparse = "R-------R---O---";
constexpr const char* kDrive = "R-R-O-R-R-R-O-R-";
constexpr const char* kGallop = "R-RRO-RRR-RRF-RO";
constexpr const char* kWhole = "R---------------";
}  // namespace bass

// Drums, one character a sixteenth: x a full hit, o a soft one.
struct Drums {
    const char* kick;
    const char* snare;
    const char* hat;
    const char* open_hat;
    bool fills;  // the section's last bar ends in a snare roll
    bool crash;  // a crash opens the section
};

namespace drums {
constexpr Drums kNone{"", "", "", "", false, false};
constexpr Drums kHats{"x.......x.......", "", "x.x.x.x.x.x.x.x.", "", true, false};
constexpr Drums kRock{"x.....x.x.....x.", "....x.......x...", "x.x.x.x.x.x.x.x.", "", true, true};
constexpr Drums kDrive{"x...x...x...x...", "....x.......x..o", "oxoxoxoxoxoxoxox", "..x...x...x...x.", true, true};
constexpr Drums kHalf{"x.........x.....", "........x.......", "x...x...x...x...", "", false, true};
constexpr Drums kBuild{"x...x...x...x...", "........x...x...", "x.x.x.x.x.x.x.x.", "", true, false};
constexpr Drums kEnd{"x...............", "", "", "", false, true};
}  // namespace drums

constexpr const char* kFillKick = "x.....x.x.......";
constexpr const char* kFillSnare = "....x...x.xoxxxx";
constexpr const char* kFillHat = "x.x.x.x.x.x.....";

// --- The sections ----------------------------------------------------------

struct Section {
    const char* chords;  // one a bar
    const char* lead;    // note/sixteenths, bars split by '|'; empty for none
    int transpose;       // semitones added to the melody
    bool echo;           // the melody doubled an octave below, softly
    const char* bass;
    Drums drums;
    bool arp;
    bool pad;
};

// The main theme, over a falling line from the tonic to the dominant.
constexpr const char* kThemeChords = "Dm Bb F C Dm Bb Gm A";
constexpr const char* kTheme =
    "D5/2 A4/2 D5/2 E5/2 F5/4 E5/2 D5/2 | D5/4 C5/2 Bb4/2 F5/6 D5/2 | "
    "C5/2 F5/2 A5/4 G5/2 F5/2 E5/2 F5/2 | G5/6 E5/2 C5/4 r/4 | "
    "D5/2 A4/2 D5/2 E5/2 F5/4 G5/2 A5/2 | Bb5/4 A5/2 G5/2 F5/4 D5/4 | "
    "G5/2 F5/2 E5/2 D5/2 Bb4/4 D5/4 | C#5/6 E5/2 A4/8";
// The theme again, climbing at its end instead of settling.
constexpr const char* kThemeRising =
    "D5/2 A4/2 D5/2 E5/2 F5/4 E5/2 D5/2 | D5/4 C5/2 Bb4/2 F5/6 D5/2 | "
    "C5/2 F5/2 A5/4 G5/2 F5/2 E5/2 F5/2 | G5/6 E5/2 C5/4 r/4 | "
    "D5/2 A4/2 D5/2 E5/2 F5/4 G5/2 A5/2 | Bb5/4 A5/2 G5/2 F5/4 D5/4 | "
    "G5/2 A5/2 Bb5/4 A5/2 G5/2 F5/2 E5/2 | E5/4 C#5/4 A4/4 E5/4";

// The second theme: long notes over the subdominant.
constexpr const char* kSongChords = "Gm Dm Bb F Gm Dm Bb A";
constexpr const char* kSong =
    "G5/8 F5/4 D5/4 | A5/12 F5/2 E5/2 | D5/4 F5/4 Bb5/6 A5/2 | A5/8 C6/4 A5/4 | "
    "Bb5/6 A5/2 G5/4 D5/4 | F5/6 E5/2 D5/4 A4/4 | Bb4/4 D5/4 F5/4 Bb5/4 | "
    "A5/8 G5/2 F5/2 E5/2 C#5/2";

// The bridge: brighter, in syncopated dotted figures.
constexpr const char* kBridgeChords = "F C Dm Bb F C Bb A";
constexpr const char* kBridge =
    "F5/3 A5/3 C6/2 A5/4 G5/4 | E5/3 G5/3 C6/2 G5/4 E5/4 | F5/3 A5/3 D6/2 C6/4 A5/4 | "
    "Bb5/6 A5/2 G5/4 F5/4 | F5/3 A5/3 C6/2 F6/4 E6/2 D6/2 | C6/3 G5/3 E5/2 G5/4 C6/4 | "
    "D6/4 C6/2 Bb5/2 A5/4 G5/4 | A5/6 G5/2 E5/4 C#5/4";
constexpr const char* kBridgeRising =
    "F5/3 A5/3 C6/2 A5/4 G5/4 | E5/3 G5/3 C6/2 G5/4 E5/4 | F5/3 A5/3 D6/2 C6/4 A5/4 | "
    "Bb5/6 A5/2 G5/4 F5/4 | F5/3 A5/3 C6/2 F6/4 E6/2 D6/2 | C6/3 G5/3 E5/2 G5/4 C6/4 | "
    "D6/4 C6/2 Bb5/2 A5/2 Bb5/2 C6/2 D6/2 | E6/8 C#6/4 A5/4";

// The climb: a stepwise descent in the bass under high, urgent lines.
constexpr const char* kClimbChords = "Dm C Bb A Dm C Bb A";
constexpr const char* kClimb =
    "D6/8 C6/4 A5/4 | C6/8 Bb5/4 G5/4 | Bb5/8 A5/4 F5/4 | A5/8 C#6/4 E6/4 | "
    "D6/4 E6/4 F6/8 | E6/4 D6/4 C6/8 | D6/4 C6/4 Bb5/8 | A5/16";
constexpr const char* kClimbRunning =
    "D6/2 A5/2 F5/2 A5/2 D6/4 E6/4 | C6/2 G5/2 E5/2 G5/2 C6/4 D6/4 | "
    "Bb5/2 F5/2 D5/2 F5/2 Bb5/4 C6/4 | A5/2 E5/2 C#5/2 E5/2 A5/4 C#6/4 | "
    "D6/2 F6/2 E6/2 D6/2 C6/2 D6/2 E6/4 | C6/2 E6/2 D6/2 C6/2 Bb5/2 C6/2 D6/4 | "
    "Bb5/2 D6/2 C6/2 Bb5/2 A5/2 G5/2 F5/4 | E5/4 C#5/4 A4/8";

// A calm stretch before the last run.
constexpr const char* kCalmChords = "Bb F Gm Dm Bb F A A";
constexpr const char* kCalm =
    "D5/8 F5/4 Bb5/4 | A5/12 C6/4 | Bb5/6 A5/2 G5/8 | F5/8 r/8 | "
    "D5/8 F5/4 Bb5/4 | C6/12 A5/4 | A5/8 G5/4 E5/4 | C#5/16";

// A rallying tune, high and bright, for the long middle of the battle.
constexpr const char* kRallyChords = "F C Gm Dm F C A A";
constexpr const char* kRally =
    "A5/4 C6/4 F6/6 E6/2 | E6/4 D6/2 C6/2 G5/8 | Bb5/4 A5/4 G5/4 D6/4 | A5/12 F5/4 | "
    "A5/4 C6/4 F6/6 G6/2 | E6/6 D6/2 C6/4 G5/4 | A5/4 C#6/4 E6/4 G6/4 | F6/4 E6/4 C#6/8";

constexpr const char* kBreakChords = "Dm Bb C A";
constexpr const char* kBreak = "r/8 D5/2 F5/2 A5/4 | r/16 | r/8 C5/2 E5/2 G5/4 | A5/16";

constexpr Section kSections[] = {
    // Intro: pad and bass alone, then hats and the arpeggio.
    {"Dm Dm Bb Bb", "", 0, false, bass::kSparse, drums::kNone, false, true},
    {"Dm Dm Bb A", "", 0, false, bass::kDrive, drums::kHats, true, true},
    {kThemeChords, kTheme, 0, false, bass::kDrive, drums::kRock, false, false},
    {kThemeChords, kThemeRising, 0, false, bass::kDrive, drums::kRock, true, false},
    {kSongChords, kSong, 0, false, bass::kDrive, drums::kRock, false, true},
    {kThemeChords, kTheme, 0, true, bass::kGallop, drums::kDrive, false, false},
    // First break: drums at half time, fragments of the theme.
    {kBreakChords, kBreak, 0, false, bass::kSparse, drums::kHalf, false, true},
    {kBridgeChords, kBridge, 0, false, bass::kDrive, drums::kRock, true, false},
    {kBridgeChords, kBridgeRising, 0, true, bass::kDrive, drums::kRock, true, true},
    {kClimbChords, kClimb, 0, false, bass::kGallop, drums::kDrive, true, false},
    {kClimbChords, kClimbRunning, 0, false, bass::kGallop, drums::kDrive, true, true},
    {kCalmChords, kCalm, 0, false, bass::kSparse, drums::kHalf, true, true},
    // Second break: a build on the dominant.
    {"Gm Gm A A", "r/16 | G5/2 A5/2 Bb5/4 D6/8 | r/16 | C#6/4 E6/4 A5/8", 0, false, bass::kDrive,
     drums::kBuild, false, true},
    {kSongChords, kSong, 0, true, bass::kDrive, drums::kRock, true, true},
    {kThemeChords, kThemeRising, 0, true, bass::kGallop, drums::kDrive, false, false},
    {kClimbChords, kClimbRunning, 0, false, bass::kGallop, drums::kDrive, true, false},
    {kRallyChords, kRally, 0, false, bass::kDrive, drums::kRock, false, true},
    {kRallyChords, kRally, 0, true, bass::kGallop, drums::kDrive, true, false},
    {kBreakChords, kBreak, 12, false, bass::kSparse, drums::kHalf, true, true},
    {kBridgeChords, kBridgeRising, 0, true, bass::kDrive, drums::kRock, true, true},
    // The theme an octave up, everything playing.
    {kThemeChords, kTheme, 12, true, bass::kGallop, drums::kDrive, true, true},
    // Outro: the theme's opening, then a last chord left to ring.
    {"Dm Bb A Dm", "D5/2 A4/2 D5/2 E5/2 F5/8 | D5/4 C5/2 Bb4/2 F5/8 | E5/4 C#5/4 E5/4 A5/4 | D6/16", 0,
     false, bass::kDrive, drums::kRock, false, true},
};

// --- Reading the notation --------------------------------------------------

[[noreturn]] void malformed(const std::string& what) { throw std::logic_error("bjm score: " + what); }

// A pitch class from a note name's letter and accidental ("C#", "Bb").
int pitch_class(std::string_view name, std::size_t& used) {
    static constexpr int kLetters[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G') malformed("bad note '" + std::string(name) + "'");
    int pc = kLetters[name[0] - 'A'];
    used = 1;
    if (name.size() > 1 && (name[1] == '#' || name[1] == 'b')) {
        pc += name[1] == '#' ? 1 : -1;
        used = 2;
    }
    return (pc + 12) % 12;
}

// "C#5" -> 73.
int midi_note(std::string_view name) {
    std::size_t used = 0;
    int pc = pitch_class(name, used);
    if (used + 1 != name.size() || name[used] < '0' || name[used] > '8')
        malformed("bad note '" + std::string(name) + "'");
    return 12 * (name[used] - '0' + 1) + pc;
}

struct Chord {
    int root = 0;  // pitch class
    bool minor = false;
    bool operator==(const Chord&) const = default;
};

std::vector<Chord> chords(std::string_view line) {
    std::vector<Chord> out;
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;) {
        std::size_t used = 0;
        Chord c{pitch_class(word, used), false};
        std::string_view rest = std::string_view(word).substr(used);
        if (rest == "m") c.minor = true;
        else if (!rest.empty()) malformed("bad chord '" + word + "'");
        out.push_back(c);
    }
    return out;
}

struct Melody {
    int bar = 0, step = 0;  // where the note starts, in the section
    int length = 0;         // sixteenths
    int pitch = -1;         // -1 for a rest
};

std::vector<Melody> melody(std::string_view line, int bars) {
    std::vector<Melody> out;
    if (line.empty()) return out;
    int bar = 0, step = 0;
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;) {
        if (word == "|") {
            if (step != 16) malformed("bar " + std::to_string(bar + 1) + " of '" + std::string(line) + "' has " +
                                      std::to_string(step) + " sixteenths");
            ++bar;
            step = 0;
            continue;
        }
        auto slash = word.find('/');
        if (slash == std::string::npos) malformed("bad token '" + word + "'");
        int length = std::atoi(word.c_str() + slash + 1);
        if (length <= 0) malformed("bad length in '" + word + "'");
        std::string name = word.substr(0, slash);
        out.push_back({bar, step, length, name == "r" ? -1 : midi_note(name)});
        step += length;
    }
    if (step != 16 || bar + 1 != bars)
        malformed("'" + std::string(line) + "' does not fill " + std::to_string(bars) + " bars");
    return out;
}

// --- Writing the notes -----------------------------------------------------

class Writer {
public:
    void add(std::int64_t at, std::int64_t length, Instrument i, int pitch, float velocity) {
        notes.push_back({at, static_cast<std::int32_t>(length), i, static_cast<float>(pitch), velocity});
    }

    void drum_line(std::int64_t bar_at, const char* pattern, Instrument i, float level) {
        for (int s = 0; pattern[s] && s < 16; ++s) {
            if (pattern[s] == 'x') add(bar_at + s * kStep, kStep, i, 0, level);
            if (pattern[s] == 'o') add(bar_at + s * kStep, kStep, i, 0, 0.55f * level);
        }
    }

    void bass_line(std::int64_t bar_at, const char* pattern, Chord c) {
        int root = 36 + c.root;  // C2 to B2
        int len = static_cast<int>(std::strlen(pattern));
        for (int s = 0; s < len; ++s) {
            char ch = pattern[s];
            if (ch != 'R' && ch != 'O' && ch != 'F') continue;
            int end = s + 1;
            while (end < len && pattern[end] == '-') ++end;
            int pitch = root + (ch == 'O' ? 12 : ch == 'F' ? 7 : 0);
            float accent = s % 4 == 0 ? 1.0f : 0.8f;
            add(bar_at + s * kStep, (end - s) * kStep * 7 / 8, Instrument::Bass, pitch, accent);
        }
    }

    void arpeggio(std::int64_t bar_at, Chord c) {
        int third = c.minor ? 3 : 4;
        const int tones[] = {0, third, 7, 12, 12 + third, 19};
        static constexpr int kOrder[16] = {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 5, 4, 3, 2};
        int root = 50 + (c.root + 10) % 12;  // D3 upward
        for (int s = 0; s < 16; ++s)
            add(bar_at + s * kStep, kStep * 3 / 4, Instrument::Arp, root + 12 + tones[kOrder[s]],
                s % 4 == 0 ? 1.0f : 0.7f);
    }

    void pad_chord(std::int64_t at, std::int64_t length, Chord c) {
        int root = 50 + (c.root + 10) % 12;
        for (int t : {0, c.minor ? 3 : 4, 7}) add(at, length, Instrument::Pad, root + t, 1.0f);
    }

    std::vector<Note> notes;
};

}  // namespace

Score compose_bjm() {
    Writer w;
    std::int64_t at = 0;
    const int last = static_cast<int>(std::size(kSections)) - 1;
    for (int si = 0; si <= last; ++si) {
        const Section& sec = kSections[si];
        auto bars = chords(sec.chords);
        int n = static_cast<int>(bars.size());
        for (const auto& m : melody(sec.lead, n)) {
            if (m.pitch < 0) continue;
            std::int64_t start = at + m.bar * kBar + m.step * kStep;
            std::int64_t held = m.length * kStep - kStep / 4;
            w.add(start, held, Instrument::Lead, m.pitch + sec.transpose, 1.0f);
            if (sec.echo) w.add(start, held, Instrument::Echo, m.pitch + sec.transpose - 12, 1.0f);
        }
        for (int b = 0; b < n; ++b) {
            std::int64_t bar_at = at + b * kBar;
            bool final_bar = si == last && b == n - 1;
            w.bass_line(bar_at, final_bar ? bass::kWhole : sec.bass, bars[b]);
            if (sec.arp) w.arpeggio(bar_at, bars[b]);
            // The pad holds a chord across bars that repeat it.
            if (sec.pad && (b == 0 || !(bars[b] == bars[b - 1]))) {
                int span = 1;
                while (b + span < n && bars[b + span] == bars[b]) ++span;
                w.pad_chord(bar_at, span * kBar - kStep, bars[b]);
            }
            const Drums& d = final_bar ? drums::kEnd : sec.drums;
            bool fill = d.fills && b == n - 1;
            w.drum_line(bar_at, fill ? kFillKick : d.kick, Instrument::Kick, 1.0f);
            w.drum_line(bar_at, fill ? kFillSnare : d.snare, Instrument::Snare, 1.0f);
            w.drum_line(bar_at, fill ? kFillHat : d.hat, Instrument::Hat, 1.0f);
            if (!fill) w.drum_line(bar_at, d.open_hat, Instrument::OpenHat, 1.0f);
            if (d.crash && (b == 0 || final_bar)) w.add(bar_at, kStep, Instrument::Crash, 0, 1.0f);
        }
        at += n * kBar;
    }
    std::stable_sort(w.notes.begin(), w.notes.end(),
                     [](const Note& a, const Note& b) { return a.start < b.start; });
    Score score;
    score.notes = std::move(w.notes);
    score.length = at;
    return score;
}

}  // namespace vl::music
