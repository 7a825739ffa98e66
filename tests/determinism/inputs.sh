# The input scripts the determinism checks play (sourced, not run).
#   write_inputs DIR   writes DIR/z4.txt and DIR/random.txt
write_inputs() {
    # Z tapped every 4 frames: with HP held this plays through to the credits.
    awk 'BEGIN { for (f = 4; f <= 20000; f += 4) print f, "Z tap" }' >"$1/z4.txt"
    # Random keys, seeded: a press or a release of some key on most frames.
    awk 'BEGIN {
        srand(7); split("Z X Left Right Up Down", k, " ")
        for (f = 1; f <= 9000; f++) {
            i = int(rand() * 6) + 1
            if (!(i in held) && rand() < (i == 1 ? 0.5 : 0.2)) { print f, k[i], "down"; held[i] = 1 }
            else if ((i in held) && rand() < 0.5) { print f, k[i], "up"; delete held[i] }
        }
    }' >"$1/random.txt"
}
