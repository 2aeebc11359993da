// A mistake on the command line: reported in one line, exit status 2.
#pragma once

#include <stdexcept>

namespace ondrel::render {

class CommandLineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A file that cannot be read or written: reported in one line, exit status 1.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace ondrel::render
