file(REMOVE_RECURSE
  "CMakeFiles/vorlumen_game.dir/assets/builtin.cpp.o"
  "CMakeFiles/vorlumen_game.dir/assets/builtin.cpp.o.d"
  "CMakeFiles/vorlumen_game.dir/core/damage.cpp.o"
  "CMakeFiles/vorlumen_game.dir/core/damage.cpp.o.d"
  "CMakeFiles/vorlumen_game.dir/core/game.cpp.o"
  "CMakeFiles/vorlumen_game.dir/core/game.cpp.o.d"
  "CMakeFiles/vorlumen_game.dir/core/global.cpp.o"
  "CMakeFiles/vorlumen_game.dir/core/global.cpp.o.d"
  "CMakeFiles/vorlumen_game.dir/core/rooms.cpp.o"
  "CMakeFiles/vorlumen_game.dir/core/rooms.cpp.o.d"
  "CMakeFiles/vorlumen_game.dir/runtime/assets.cpp.o"
  "CMakeFiles/vorlumen_game.dir/runtime/assets.cpp.o.d"
  "CMakeFiles/vorlumen_game.dir/runtime/canvas_stub.cpp.o"
  "CMakeFiles/vorlumen_game.dir/runtime/canvas_stub.cpp.o.d"
  "CMakeFiles/vorlumen_game.dir/runtime/collision.cpp.o"
  "CMakeFiles/vorlumen_game.dir/runtime/collision.cpp.o.d"
  "CMakeFiles/vorlumen_game.dir/runtime/color.cpp.o"
  "CMakeFiles/vorlumen_game.dir/runtime/color.cpp.o.d"
  "CMakeFiles/vorlumen_game.dir/runtime/input.cpp.o"
  "CMakeFiles/vorlumen_game.dir/runtime/input.cpp.o.d"
  "CMakeFiles/vorlumen_game.dir/runtime/numeric.cpp.o"
  "CMakeFiles/vorlumen_game.dir/runtime/numeric.cpp.o.d"
  "CMakeFiles/vorlumen_game.dir/runtime/random.cpp.o"
  "CMakeFiles/vorlumen_game.dir/runtime/random.cpp.o.d"
  "CMakeFiles/vorlumen_game.dir/runtime/text.cpp.o"
  "CMakeFiles/vorlumen_game.dir/runtime/text.cpp.o.d"
  "CMakeFiles/vorlumen_game.dir/runtime/world.cpp.o"
  "CMakeFiles/vorlumen_game.dir/runtime/world.cpp.o.d"
  "libvorlumen_game.a"
  "libvorlumen_game.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/vorlumen_game.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
