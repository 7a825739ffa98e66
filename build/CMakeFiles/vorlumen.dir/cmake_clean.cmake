file(REMOVE_RECURSE
  "CMakeFiles/vorlumen.dir/runtime/main.cpp.o"
  "CMakeFiles/vorlumen.dir/runtime/main.cpp.o.d"
  "vorlumen"
  "vorlumen.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/vorlumen.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
