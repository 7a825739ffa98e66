// The battle music `bjm`, synthesised from its score while it plays.
#pragma once

#include "runtime/assets.h"

namespace vl {

// The registry entry of the music: a sound whose every play renders the
// score afresh, a block at a time.
Sound make_bjm();

}  // namespace vl
