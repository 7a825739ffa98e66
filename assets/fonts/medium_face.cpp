// The game's medium pixel face (the boss's voice and the status bar).
#include "assets/fonts/faces.h"

namespace vl::art {

// Until its own glyphs are drawn the medium face is the small one.
const char* medium_face() { return small_face(); }

}  // namespace vl::art
