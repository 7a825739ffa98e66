// The software renderer: draws the room's frame into a 640 x 480 RGBA buffer
// in memory, applies the view when the frame is shown, and draws the
// over-screen layer on top in screen coordinates. What it produces is what the
// window presents and what --screenshot writes, pixel for pixel.
//
// Placement rules, the same for every primitive:
// - A pixel belongs to a shape when its centre (px + 0.5, py + 0.5) does.
//   An image covers the pixels whose centres map back (through position,
//   origin, scales and rotation) into its frame, the rule the collision tests
//   use too. At scale 1 and no rotation an image at x = 10.5 therefore starts
//   at pixel 10, one at 10.6 at pixel 11: positions round to the nearest
//   pixel, halves down. Text and off-screen rows follow the same rule.
// - Rectangles cover the pixel centres in [x1, x2 + 1) x [y1, y2 + 1), so
//   whole corners are both included and fractional corners round to the
//   nearest pixel, halves down. Corners given the wrong way round are
//   swapped. Corner radii are capped at half the width and half the height.
// - The port offset of the view rounds to whole pixels, halves away from
//   zero (0.5 -> 1, -0.89 -> -1, 0.486 -> 0).
// - Colours blend in 8-bit integers with exact rounding; a draw call's alpha
//   is first turned into a weight of 0..255.
#pragma once

#include <array>
#include <bit>
#include <bitset>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "runtime/assets.h"
#include "runtime/color.h"
#include "runtime/raster_pixel.h"
#include "runtime/raster_transform.h"
#include "runtime/real_text.h"

namespace vl {

// The camera and the port, as the game sets them (see View in world.h).
struct View {
    double cam_x = 0, cam_y = 0;      // top-left of the part of the room shown
    double cam_w = 640, cam_h = 480;  // size of the part of the room shown
    double angle = 0;                 // degrees counter-clockwise about the camera's centre
    double port_x = 0, port_y = 0;    // offset of the shown picture on the screen (shakes)
    bool operator==(const View&) const = default;
};

// A 640 x 480 picture, 4 bytes a pixel in R, G, B, A order.
struct Picture {
    static constexpr int kWidth = 640, kHeight = 480;
    std::vector<std::uint8_t> rgba = std::vector<std::uint8_t>(kWidth * kHeight * 4, 0);
};

// An alpha value stored over the whole picture but not yet written: the
// rows still marked hold `value` in their alpha channel, whatever their
// bytes say, but for an inside span some of them may have, where their
// bytes hold their alpha (255 when it was noted). The box's mask starts as
// such a store every frame and its inside goes in as spans, and most rows
// are never drawn into with alpha before the frame is shown, so they are
// never written at all.
struct DeferredAlpha {
    std::bitset<Picture::kHeight> rows;
    std::uint8_t value = 0;
    // Rows still marked whose pixels [inside_x0, inside_x1] hold the alpha
    // their bytes say instead; `bare` are the rows still marked without one.
    std::bitset<Picture::kHeight> inside, bare;
    std::array<std::int16_t, Picture::kHeight> inside_x0{}, inside_x1{};
    // Rows it has written with an alpha below 255.
    std::bitset<Picture::kHeight> lowered;
    // Marks every row with the one value, no insides.
    void store(std::uint8_t v);
    // Notes the pixels [x0, x1] of row y as its inside, if the row is still
    // marked without one (the caller knows their bytes hold 255, the alpha
    // it stores there); false (nothing noted) otherwise.
    bool note_inside(int y, int x0, int x1);
    // Writes the rows [y0, y1] still marked and unmarks them.
    void write(Picture& p, int y0, int y1);
    void write_all(Picture& p) { write(p, 0, Picture::kHeight - 1); }
    // Writes row y, if still marked, but for the pixels [x0, x1], which the
    // caller is about to overwrite, and unmarks it.
    void write_around(Picture& p, int y, int x0, int x1);
    void forget() { rows.reset(), inside.reset(), bare.reset(), lowered.reset(); }
};

// The tiles of a picture (16 pixels by 4 rows) that may hold anything but
// black, opaque where its row's alpha is not lowered: every draw adds the
// tiles it may change, so the next clear need store only there, and a black
// store elsewhere writes what is there already.
struct Ink {
    static constexpr int kTileWidth = 16, kTileHeight = 4;
    static constexpr int kBands = Picture::kHeight / kTileHeight, kTiles = Picture::kWidth / kTileWidth;
    static constexpr std::uint64_t kEvery = (std::uint64_t{1} << kTiles) - 1;
    static_assert(Picture::kHeight % kTileHeight == 0 && Picture::kWidth % kTileWidth == 0 && kTiles < 64);
    // One bit a tile, one word a band of rows.
    std::array<std::uint64_t, kBands> bands;
    Ink() { all(); }
    void all() { bands.fill(kEvery); }
    void none() { bands.fill(0); }
    // Adds the tiles under the rows [y0, y1] and the pixels [x0, x1],
    // clipped to the picture. Kept inline: every draw calls it once, and it
    // costs less than the call.
    [[gnu::always_inline]] void add(int y0, int y1, int x0, int x1) {
        x0 = x0 < 0 ? 0 : x0, x1 = x1 < Picture::kWidth ? x1 : Picture::kWidth - 1;
        y0 = y0 < 0 ? 0 : y0, y1 = y1 < Picture::kHeight ? y1 : Picture::kHeight - 1;
        if (x1 < x0 || y1 < y0) return;
        const std::uint64_t tiles = (std::uint64_t{2} << (x1 / kTileWidth)) - (std::uint64_t{1} << (x0 / kTileWidth));
        for (int b = y0 / kTileHeight; b <= y1 / kTileHeight; ++b) bands[static_cast<std::size_t>(b)] |= tiles;
    }
    // Whether any tile under the rows [y0, y1] and the pixels [x0, x1] is
    // added; clipped to the picture, they must meet it.
    bool any(int y0, int y1, int x0, int x1) const;
    // Calls f(a, b) for each run [a, b] of the pixels [x0, x1] of row y
    // that lie in added tiles.
    template <class F>
    void runs(int y, int x0, int x1, F&& f) const {
        std::uint64_t tiles = bands[static_cast<std::size_t>(y / kTileHeight)];
        while (tiles) {
            const int first = std::countr_zero(tiles), n = std::countr_one(tiles >> first);
            tiles &= ~(((std::uint64_t{1} << n) - 1) << first);
            const int a = first * kTileWidth, b = (first + n) * kTileWidth - 1;
            if (b >= x0 && a <= x1) f(a < x0 ? x0 : a, b > x1 ? x1 : b);
        }
    }
};

// What a draw into the rows [y0, y1] of the room does first: writes the
// deferred alpha there when it reads or writes the room's alpha, and notes
// the rows where it may leave alpha below 255.
struct RowNotes {
    DeferredAlpha* deferred = nullptr;
    std::bitset<Picture::kHeight>* lowered = nullptr;
    // Rows the draw would give back unchanged, which it may pass over: a
    // masked blend over alpha 0 leaves every channel as it was, so rows
    // still holding a deferred alpha of 0 are neither drawn nor written.
    const std::bitset<Picture::kHeight>* unchanged = nullptr;
    // With `unchanged`, the rows whose alpha bytes may be below 255: in the
    // others an inside holds 255, over which the masked blend gives the
    // source itself.
    const std::bitset<Picture::kHeight>* lowered_bytes = nullptr;
    // The target's ink, when the draw writes colour (on the screen too).
    Ink* ink = nullptr;
    // For a draw of black under the normal blend, which gives opaque black
    // back as it was: the room's ink, and the rows where that does not say
    // the pixels are opaque black (alpha lowered, or a deferred alpha the
    // draw would write). A glyph or an image that reaches only pixels
    // outside both is passed over, and inks nothing: the shadows of text
    // and labels, drawn first, mostly fall on the cleared room.
    const Ink* black_over = nullptr;
    const std::bitset<Picture::kHeight>* unsure_rows = nullptr;
    // Whether the draw, reaching no further than the rows [y0, y1] and the
    // pixels [x0, x1], would leave every pixel as it is.
    bool changes_nothing(int y0, int y1, int x0, int x1) const { return black_over && all_black(y0, y1, x0, x1); }
    bool all_black(int y0, int y1, int x0, int x1) const;
    void before(Picture& p, int y0, int y1) const {
        if (deferred || lowered) note_rows(p, y0, y1);  // most draws have neither
    }
    void note_rows(Picture& p, int y0, int y1) const;
    // The same for a draw that is about to overwrite every channel it writes,
    // alpha included, on the pixels [x0, x1] of row y whatever they hold.
    void before_overwrite(Picture& p, int y, int x0, int x1) const;
};

class Canvas {
public:
    static constexpr int kWidth = Picture::kWidth, kHeight = Picture::kHeight;

    // --- The frame ---------------------------------------------------------
    // Starts the room's frame: clears it to opaque black and puts the draw
    // state back to its defaults (blending on, normal blend, no alpha test,
    // all four channels written). Draw calls go to the room's frame.
    void begin_frame();
    // Shows the room's frame through the view on the screen picture; draw
    // calls after this go to the screen picture in screen coordinates (the
    // over-screen layer). The draw state is reset to its defaults.
    // The camera's part of the room is scaled to fill the port and turned
    // about its centre: at angle 90 the room's +x axis points up the screen.
    // Sampling is nearest-neighbour; what lies outside the room, outside the
    // shifted port, or a camera with no area shows black. The screen stays
    // opaque: nothing drawn on it writes its alpha channel.
    void show_view(const View& view);
    // Where show_view samples the room for each screen pixel, worked out
    // once for a view: room_point gives the room point shown at the centre of
    // screen pixel (sx, sy), false where the screen shows black there
    // (outside the room, the shifted port, or a camera with no area).
    struct ViewMap {
        bool shows = false;
        int port_x = 0, port_y = 0;
        double sw = 1, sh = 1, ccx = 0, ccy = 0, c = 1, s = 0;
        // The room made the screen where it lies, without a copy: as it is,
        // turned end for end, or shaken right and down.
        bool in_place = false;
        bool room_point(int sx, int sy, double& rx, double& ry) const;
        // The same point without the tests: a screen pixel's centre, relative
        // to the port's centre, scaled to the camera and turned back by the
        // angle: room = centre + R(-angle) * ((q - port centre) * camera / port).
        void room_at(int sx, int sy, double& rx, double& ry) const;
    };
    ViewMap view_map(const View& view) const;
    // The finished picture (after show_view and the over-screen layer).
    const Picture& screen() const { return screen_; }
    // The room's frame as drawn (its alpha channel too), until the next
    // begin_frame.
    const Picture& room_frame() const {
        if (room_in_screen_) bring_room_back();
        if (deferred_alpha_.rows.any()) deferred_alpha_.write_all(room_);
        // What it is handed to may change it.
        alpha_lowered_.set();
        room_ink_.all();
        return room_;
    }

    // --- Draw state --------------------------------------------------------
    // Off: the source replaces the destination in the written channels,
    // alpha included, so a fill at alpha 0 writes alpha 0 (with blending on,
    // alpha at or below 0 draws nothing). Blending off overrides the masked
    // blend.
    void set_blend(bool on);
    // src * dst.a + dst * (1 - dst.a) in every channel; sources of zero alpha
    // are always skipped while it is on, whatever set_alpha_test says.
    void set_masked_blend(bool on);
    void set_alpha_test(bool on);      // skip sources (texel alpha x draw alpha) of zero alpha
    void set_color_write(bool r, bool g, bool b, bool a);

    // --- Drawing -----------------------------------------------------------
    // `frame` is an animation index (its whole part, wrapped). Rotation is in
    // degrees counter-clockwise about the image's origin; alpha above 1 draws
    // as 1, at or below 0 draws nothing.
    void draw_image(const Image& image, double frame, double x, double y, double xscale = 1, double yscale = 1,
                    double rotation = 0, Rgb tint = colors::white, double alpha = 1);
    // Left- and top-aligned; "\n" starts a new line; U+200B draws nothing.
    void draw_text(const Font& font, double x, double y, std::string_view text, Rgb color = colors::white,
                   double alpha = 1);
    // Width in pixels of the widest line of the text (the sum of its
    // characters' advances), and its height (line height times the number of
    // lines; an empty text is one line).
    static int text_width(const Font& font, std::string_view text);
    static int text_height(const Font& font, std::string_view text);

    // Rectangles from corner (x1, y1) to corner (x2, y2), both included.
    void fill_rect(double x1, double y1, double x2, double y2, Rgb color, double alpha = 1);
    void outline_rect(double x1, double y1, double x2, double y2, Rgb color, double alpha = 1);
    void fill_round_rect(double x1, double y1, double x2, double y2, double rx, double ry, Rgb color,
                         double alpha = 1);
    void outline_round_rect(double x1, double y1, double x2, double y2, double rx, double ry, Rgb color,
                            double alpha = 1);
    // nx * ny outlines: the one (i, j) has the corners (x1 + i, y1 - j) and
    // (x2 + i, y2 + j), each column a pixel further right and each step a
    // pixel taller above and below, drawn as those calls of
    // outline_round_rect would draw them (a frame thick across and down).
    void outline_round_rects(double x1, double y1, double x2, double y2, double rx, double ry, int nx, int ny,
                             Rgb color, double alpha = 1);
    // n outlines, each a pixel further out than the one before: the i-th
    // has the corners (x1 - i, y1 - i) and (x2 + i, y2 + i), drawn as n calls
    // of outline_round_rect would draw them (a frame n pixels thick).
    void outline_rings(double x1, double y1, double x2, double y2, double rx, double ry, int n, Rgb color,
                       double alpha = 1);
    // A line `width` pixels thick, shaded from c1 at (x1, y1) to c2 at (x2, y2):
    // the pixel centres at distance [0, length) along it and [-width/2,
    // width/2) across it (butt ends), coloured by how far along they lie.
    void draw_line_shaded(double x1, double y1, double x2, double y2, double width, Rgb c1, Rgb c2,
                          double alpha = 1);

    // --- Off-screen pictures ----------------------------------------------
    // Off-screen pictures are keyed by their owner (an entity id). They live
    // in the renderer, not in the game state; the platform may lose them.
    bool surface_exists(std::uint64_t owner) const;
    void surface_create(std::uint64_t owner);  // 640 x 480, cleared to transparent black
    void surface_release(std::uint64_t owner);
    // Copies the picture being drawn (the room's frame, or the screen in the
    // over-screen layer) as it stands; does nothing if the owner has none.
    void surface_copy_frame(std::uint64_t owner);
    // Draws the one-pixel row `row` of the picture with its left end at (x, y),
    // like an image at scale 1 under the current draw state (so x = 2.5 puts
    // its first pixel at column 2, x = 2.6 at column 3). A missing picture or
    // a row outside 0..479 draws nothing.
    void surface_draw_row(std::uint64_t owner, int row, double x, double y);
    void lose_surfaces();  // what a lost drawing context does (tests use it)

    // --- Comfort -----------------------------------------------------------
    // A drawing option for players sensitive to flashing, never part of the
    // game state: show_view halves the port's offset (the shakes), and the
    // kinds that flash the screen read it to dim rather than blank. A frame
    // does not reset it.
    void set_reduce_flashing(bool on) { reduce_flashing_ = on; }
    bool reduce_flashing() const { return reduce_flashing_; }

private:
    // A view that shows the room as it is (the default camera, no port
    // offset, unturned) shows it in place: the room's frame becomes the
    // screen, made opaque, with its alpha kept aside. It is put back only if
    // asked for, or before the over-screen layer draws anything, so a frame
    // with nothing over the screen costs no copy. Hence the mutables:
    // room_frame() is logically const. Upside down, at the camera's own
    // size, it is the same frame turned end for end, and shaken a few pixels
    // right and down the same frame moved along, both done in place too.
    mutable Picture room_;
    Picture screen_;
    mutable bool room_in_screen_ = false;
    mutable bool room_upside_down_ = false;  // the screen holds the room's frame turned end for end
    mutable int room_shift_x_ = 0, room_shift_y_ = 0;  // or moved right and down by so much
    // The room's pixels a move pushed off the screen: the last room_shift_x_
    // of each row, then the last room_shift_y_ rows.
    mutable std::vector<std::uint8_t> shifted_off_;
    mutable std::vector<std::uint8_t> room_alpha_;  // the room's alpha while its frame is the screen
    mutable std::bitset<Picture::kHeight> split_rows_;  // the rows whose alpha room_alpha_ holds
    void bring_room_back() const;
    void show_in_place(bool turned, int right = 0, int down = 0);
    // The ink of the buffers room_ and screen_ hold; they go with the buffers.
    mutable Ink room_ink_, screen_ink_;
    Ink& target_ink() { return on_screen_ ? screen_ink_ : room_ink_; }
    // Rows of the room whose alpha is a whole-frame store not yet written.
    mutable DeferredAlpha deferred_alpha_;
    // Rows of the room whose alpha bytes may be below 255; the others hold
    // 255 as the clear left them (a normal blend keeps an opaque pixel
    // opaque), so showing the room in place need not split them.
    mutable std::bitset<Picture::kHeight> alpha_lowered_;
    // What a draw with this pen into the target must do first (RowNotes);
    // given its colour as the kernels take it, also what it may pass over.
    RowNotes notes_for(const raster::Pen& p);
    RowNotes notes_for(const raster::Pen& p, int r, int g, int b) {
        RowNotes n = notes_for(p);
        if ((r | g | b) == 0 && p.blend == raster::Blend::Normal && !on_screen_) note_black(n, p);
        return n;
    }
    void note_black(RowNotes& n, const raster::Pen& p);
    std::bitset<Picture::kHeight> unsure_rows_;  // what RowNotes::unsure_rows points to
    // Which picture draw calls go to. A flag, not a pointer, so a copied
    // canvas draws into its own pictures.
    bool on_screen_ = false;
    Picture& target() {
        if (!on_screen_) return room_;
        if (room_in_screen_) bring_room_back();
        return screen_;
    }
    bool blend_ = true, masked_ = false, alpha_test_ = false;
    bool write_r_ = true, write_g_ = true, write_b_ = true, write_a_ = true;
    std::map<std::uint64_t, Picture> surfaces_;
    std::vector<int> columns_;  // scratch: the texel column under each target column
    // The turn of the rotation last drawn at, by its bits (-0 and 0 differ in
    // the sine turn_of gives): the rain's streaks, drawn one after another,
    // all lean alike, and working out a turn costs more than a small draw.
    std::uint64_t turn_bits_ = 0;
    Turn turn_ = turn_of(0.0);
    const Turn& turn_for(double degrees) {
        const std::uint64_t bits = bits_of(degrees);
        if (bits != turn_bits_) turn_bits_ = bits, turn_ = turn_of(degrees);
        return turn_;
    }
    bool reduce_flashing_ = false;
    void reset_state();
    // The draw state as the kernels take it, worked out when it changes
    // (every state setter and reset_state, which also follows each change
    // of target), not on every draw.
    raster::Pen pen_;
    raster::Pen make_pen() const;
    const raster::Pen& pen() const { return pen_; }
};

}  // namespace vl
