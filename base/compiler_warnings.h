// Silencing one g++ warning over a few lines, where g++ is plainly wrong.
// g++ 12 reports writes past the end, out-of-bounds copies and uninitialised
// reads inside its own string headers when it inlines the building of a short
// std::string (a literal joined to a string, a short literal assigned, a
// string cut shorter) at -O2 and above; the code is correct and the warning
// names no line of ours. BRANTEL_GCC_IGNORE(warning) before such a line and
// BRANTEL_GCC_IGNORE_END after it silence that one warning there and nowhere
// else; BRANTEL_GCC_IGNORE_STRING_COPY silences the four that g++ gives for
// one such copy (silenced one by one, the next takes its place). Other
// compilers see nothing.
#pragma once

#if defined(__GNUC__) && !defined(__clang__)
#define BRANTEL_GCC_PRAGMA(text) _Pragma(#text)
#define BRANTEL_GCC_IGNORE(warning) BRANTEL_GCC_PRAGMA(GCC diagnostic push) BRANTEL_GCC_PRAGMA(GCC diagnostic ignored warning)
#define BRANTEL_GCC_IGNORE_STRING_COPY                                   \
    BRANTEL_GCC_IGNORE("-Warray-bounds")                                 \
    BRANTEL_GCC_PRAGMA(GCC diagnostic ignored "-Wrestrict")              \
    BRANTEL_GCC_PRAGMA(GCC diagnostic ignored "-Wstringop-overflow")     \
    BRANTEL_GCC_PRAGMA(GCC diagnostic ignored "-Wstringop-overread")
#define BRANTEL_GCC_IGNORE_END BRANTEL_GCC_PRAGMA(GCC diagnostic pop)
#else
#define BRANTEL_GCC_IGNORE(warning)
#define BRANTEL_GCC_IGNORE_STRING_COPY
#define BRANTEL_GCC_IGNORE_END
#endif
