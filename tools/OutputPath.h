// Where the output really goes, and whether that is the input.
#pragma once

#include <string>

namespace ondrel::render {

// path itself, or, when it is a symbolic link, the file it leads to (through any chain of
// links, which may end at a file not there yet), so that the link stays a link.
std::string outputTarget(const std::string& path);

// Throws CommandLineError when output names the same file as input, by another path or through
// a link included.
void refuseOverwritingInput(const std::string& input, const std::string& output);

}  // namespace ondrel::render
