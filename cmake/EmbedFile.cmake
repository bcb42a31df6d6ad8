# Turns a binary file into a C++ source defining its bytes and their count:
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=Name -P EmbedFile.cmake
# defines `const unsigned char Name[]` and `const std::size_t Name_Size`, both with external
# linkage. The output is always rewritten, so its time stamp tells the build it is up to date.
foreach(variable INPUT OUTPUT SYMBOL)
    if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
        message(FATAL_ERROR "EmbedFile.cmake: -D${variable}=... is required")
    endif()
endforeach()
if(NOT SYMBOL MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "EmbedFile.cmake: SYMBOL '${SYMBOL}' is not a C++ identifier")
endif()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
    # A zero-length array is not C++; an empty asset is a build mistake in any case.
    message(FATAL_ERROR "EmbedFile.cmake: ${INPUT} is empty")
endif()
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x..," 16 line) # CMake regexes have no {n} repetition
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
string(STRIP "${bytes}" bytes)

get_filename_component(name "${INPUT}" NAME)
set(text "// Generated from ${name} by EmbedFile.cmake; edit the source file, not this one.
#include <cstddef>

extern const unsigned char ${SYMBOL}[];
extern const std::size_t ${SYMBOL}_Size;

const unsigned char ${SYMBOL}[] = {
    ${bytes}
};
const std::size_t ${SYMBOL}_Size = ${size};
")

file(WRITE "${OUTPUT}" "${text}")
