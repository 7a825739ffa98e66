// The contact sheet: every image of the registry with all its frames,
// labelled, on one PNG, so the art can be reviewed at a glance.
#pragma once

#include <string>

#include "runtime/assets.h"

namespace vl {

// Writes the sheet to `path`. Returns 0, or prints a one-line error naming
// the file and returns 2 when it cannot be written.
int write_contact_sheet(const Assets& assets, const std::string& path);

}  // namespace vl
