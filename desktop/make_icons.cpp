// Writes the desktop icons, the game's heart at whole-pixel sizes, as
// DIR/SIZE/vorlumen.png for each SIZE given. Run by the build; what
// `cmake --install` puts under share/icons/hicolor.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "runtime/assets.h"
#include "runtime/platform.h"
#include "runtime/png.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: vorlumen_icons DIR SIZE...\n";
        return 2;
    }
    const vl::Assets assets = vl::build_assets();
    for (int i = 2; i < argc; ++i) {
        const std::string size_text = argv[i];
        const int size = std::atoi(argv[i]);
        if (size < 16 || size % 16 != 0 || std::to_string(size) != size_text) {
            std::cerr << "vorlumen_icons: size '" << size_text << "' is not a multiple of 16\n";
            return 2;
        }
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / size_text;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::string error;
        vl::PngImage png{size, size, 4, vl::icon_pixels(assets, size)};
        if (!vl::write_png((dir / "vorlumen.png").string(), png, error)) {
            std::cerr << "vorlumen_icons: " << error << '\n';
            return 2;
        }
    }
    return 0;
}
