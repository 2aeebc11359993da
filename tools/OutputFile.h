// Where the output goes while it is written. A regular file is written beside its final name and
// takes that name only when complete, so a failed run never leaves a half-written file under it.
// Anything else that is already there (a device, a FIFO, a socket) is written straight into:
// renaming over it would replace it with a file.
#pragma once

#include <string>

namespace ondrel::render {

class OutputFile {
  public:
    // path is the final name, symbolic links already followed. Throws FileError when the folder
    // cannot take a new file or what is there cannot be opened for writing.
    explicit OutputFile(const std::string& path);
    // Removes the file written beside unless commit() ran.
    ~OutputFile();

    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Handed to the writer, which closes it; -1 once taken.
    int takeDescriptor();
    // Whether the output is a file that takes the final name at commit(). Anything else is
    // written as a stream, with no header rewritten at the end: a pipe or a socket cannot
    // seek, and a device need not read back what it took.
    bool writtenBeside() const { return !temporaryPath.empty(); }
    const std::string& path() const { return finalPath; }

    // Gives the finished file its final name; throws FileError when that fails.
    void commit();

  private:
    std::string finalPath;
    std::string temporaryPath;  // empty when written straight into
    int descriptor = -1;
    bool committed = false;
};

}  // namespace ondrel::render
