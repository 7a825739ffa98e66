file(REMOVE_RECURSE
  "CMakeFiles/test_runtime.dir/tests/runtime/frame_model_test.cpp.o"
  "CMakeFiles/test_runtime.dir/tests/runtime/frame_model_test.cpp.o.d"
  "test_runtime"
  "test_runtime.pdb"
  "test_runtime[1]_tests.cmake"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/test_runtime.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
