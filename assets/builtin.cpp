// The game's built-in assets: every image, font and sound, built from the
// sources under assets/ when the game starts. Nothing is read from disk.
#include "assets/art/art.h"
#include "assets/fonts/faces.h"
#include "assets/sounds/sounds.h"
#include "runtime/assets.h"

namespace vl {

Assets build_assets() {
    Assets assets;
    art::add_pointer(assets);  // image number 0
    art::add_hearts(assets);
    art::add_hazards(assets);
    art::add_boss(assets);
    art::add_commands(assets);
    art::add_screens(assets);
    art::add_fonts(assets);
    add_sounds(assets);
    return assets;
}

}  // namespace vl
