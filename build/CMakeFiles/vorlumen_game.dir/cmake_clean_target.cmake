file(REMOVE_RECURSE
  "libvorlumen_game.a"
)
