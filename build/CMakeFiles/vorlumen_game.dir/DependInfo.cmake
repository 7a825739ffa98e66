
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/assets/builtin.cpp" "CMakeFiles/vorlumen_game.dir/assets/builtin.cpp.o" "gcc" "CMakeFiles/vorlumen_game.dir/assets/builtin.cpp.o.d"
  "/work/main/core/damage.cpp" "CMakeFiles/vorlumen_game.dir/core/damage.cpp.o" "gcc" "CMakeFiles/vorlumen_game.dir/core/damage.cpp.o.d"
  "/work/main/core/game.cpp" "CMakeFiles/vorlumen_game.dir/core/game.cpp.o" "gcc" "CMakeFiles/vorlumen_game.dir/core/game.cpp.o.d"
  "/work/main/core/global.cpp" "CMakeFiles/vorlumen_game.dir/core/global.cpp.o" "gcc" "CMakeFiles/vorlumen_game.dir/core/global.cpp.o.d"
  "/work/main/core/rooms.cpp" "CMakeFiles/vorlumen_game.dir/core/rooms.cpp.o" "gcc" "CMakeFiles/vorlumen_game.dir/core/rooms.cpp.o.d"
  "/work/main/runtime/assets.cpp" "CMakeFiles/vorlumen_game.dir/runtime/assets.cpp.o" "gcc" "CMakeFiles/vorlumen_game.dir/runtime/assets.cpp.o.d"
  "/work/main/runtime/canvas_stub.cpp" "CMakeFiles/vorlumen_game.dir/runtime/canvas_stub.cpp.o" "gcc" "CMakeFiles/vorlumen_game.dir/runtime/canvas_stub.cpp.o.d"
  "/work/main/runtime/collision.cpp" "CMakeFiles/vorlumen_game.dir/runtime/collision.cpp.o" "gcc" "CMakeFiles/vorlumen_game.dir/runtime/collision.cpp.o.d"
  "/work/main/runtime/color.cpp" "CMakeFiles/vorlumen_game.dir/runtime/color.cpp.o" "gcc" "CMakeFiles/vorlumen_game.dir/runtime/color.cpp.o.d"
  "/work/main/runtime/input.cpp" "CMakeFiles/vorlumen_game.dir/runtime/input.cpp.o" "gcc" "CMakeFiles/vorlumen_game.dir/runtime/input.cpp.o.d"
  "/work/main/runtime/numeric.cpp" "CMakeFiles/vorlumen_game.dir/runtime/numeric.cpp.o" "gcc" "CMakeFiles/vorlumen_game.dir/runtime/numeric.cpp.o.d"
  "/work/main/runtime/random.cpp" "CMakeFiles/vorlumen_game.dir/runtime/random.cpp.o" "gcc" "CMakeFiles/vorlumen_game.dir/runtime/random.cpp.o.d"
  "/work/main/runtime/text.cpp" "CMakeFiles/vorlumen_game.dir/runtime/text.cpp.o" "gcc" "CMakeFiles/vorlumen_game.dir/runtime/text.cpp.o.d"
  "/work/main/runtime/world.cpp" "CMakeFiles/vorlumen_game.dir/runtime/world.cpp.o" "gcc" "CMakeFiles/vorlumen_game.dir/runtime/world.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
