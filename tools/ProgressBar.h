// A one-line progress bar on stderr, drawn only when stderr is a terminal.
#pragma once

#include <cstdint>

namespace ondrel::render {

class ProgressBar {
  public:
    ProgressBar();
    // Rendering the input: done of total frames.
    void showInput(int64_t done, int64_t total);
    // Rendering the tail after the input: seconds so far.
    void showTail(double seconds);
    // Clears the line so that what follows starts on a clean one.
    void finish();

  private:
    bool enabled;
    int lastShown = -1;
};

}  // namespace ondrel::render
