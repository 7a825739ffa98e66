CMakeFiles/vorlumen.dir/runtime/main.cpp.o: /work/main/runtime/main.cpp \
 /usr/include/stdc-predef.h
