/*
 * Redraws one stderr line by returning to its start with a carriage return, and skips calls that
 * would show the same figure again. Both phases remember that figure in lastShown.
 */
#include "ProgressBar.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace ondrel::render {
namespace {

constexpr int kBarWidth = 40;

}  // namespace

ProgressBar::ProgressBar() : enabled(isatty(STDERR_FILENO) == 1) {}

void ProgressBar::showInput(int64_t done, int64_t total) {
    if (!enabled || total <= 0) return;
    const int percent = int(done * 100 / total);
    if (percent == lastShown) return;
    lastShown = percent;
    // Rounds down: 99% fills 39 of the 40 places.
    const int filled = percent * kBarWidth / 100;
    const std::string bar = std::string(filled, '#') + std::string(kBarWidth - filled, '.');
    std::fprintf(stderr, "\r[%s] %3d%%", bar.c_str(), percent);
    std::fflush(stderr);
}

void ProgressBar::showTail(double seconds) {
    if (!enabled) return;
    // The 1000 keeps tail figures apart from the percentages: 0.0 s is 1000, which cannot be
    // mistaken for 100%.
    const int tenths = 1000 + int(seconds * 10);
    if (tenths == lastShown) return;
    lastShown = tenths;
    std::fprintf(stderr, "\r[%s] ringing out %.1f s", std::string(kBarWidth, '#').c_str(), seconds);
    std::fflush(stderr);
}

void ProgressBar::finish() {
    if (!enabled) return;
    std::fprintf(stderr, "\r%*s\r", kBarWidth + 30, "");
    std::fflush(stderr);
}

}  // namespace ondrel::render
