// Writes the record's layout as the host compiler sees it, as assertions for another compiler:
// every struct's size and alignment and every member's offset.

#include "MorvelaneModulesSettings.h"

#include <cstddef>
#include <cstdio>

// Takes the output path as its only argument and writes a header of static_asserts whose numbers
// are this compiler's sizeof, alignof and offsetof results. It returns 2 on a bad argument count
// and 1 if the file cannot be opened or closed.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_HEADER\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Generated from the host compiler's layout of the settings record.\n"
                      "#pragma once\n#include <cstddef>\n");
    // The offsets written below only hold where flag and number sizes match, so the sizes are
    // checked first.
    std::fprintf(out,
                 "static_assert(sizeof(bool) == %zu && sizeof(int) == %zu && sizeof(float) == %zu, "
                 "\"the host compiler has other sizes of flags and numbers\");\n",
                 sizeof(bool), sizeof(int), sizeof(float));
// Every RECORD_STRUCT and RECORD_FIELD entry in recordFields.inc expands into one fprintf of one
// assertion; #Struct and #field turn the names into text.
#define RECORD_STRUCT(Struct)                                                                      \
    std::fprintf(out,                                                                              \
                 "static_assert(sizeof(VOR::" #Struct ") == %zu && alignof(VOR::" #Struct          \
                 ") == %zu, \"VOR::" #Struct                                                       \
                 " differs from the host compiler's size or alignment\");\n",                      \
                 sizeof(VOR::Struct), alignof(VOR::Struct));
#define RECORD_FIELD(Struct, field)                                                                \
    std::fprintf(out,                                                                              \
                 "static_assert(offsetof(VOR::" #Struct ", " #field ") == %zu, \"VOR::" #Struct    \
                 "::" #field " is not where the host compiler puts it\");\n",                      \
                 offsetof(VOR::Struct, field));
#include "recordFields.inc"
#undef RECORD_FIELD
#undef RECORD_STRUCT
    // fclose can fail while flushing, which would leave a partial header, so its result sets the
    // exit code.
    return std::fclose(out) == 0 ? 0 : 1;
}
