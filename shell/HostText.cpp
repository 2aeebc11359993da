/*
 * Hands the arguments to vsnprintf, which cuts whatever does not fit in size.
 */
#include "HostText.h"

#include <cstdarg>
#include <cstdio>

namespace ondrel {

void formatHostText(char* text, std::size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, size, format, args);
    va_end(args);
}

}  // namespace ondrel
