// The effects' texts are plain ASCII; VST 3 carries them as UTF-16.
#pragma once

#include <cstddef>

#include "Vst3Abi.h"

namespace ondrel::vst3 {

template <std::size_t Size>
void copyText(TChar (&out)[Size], const char* text) {
    std::size_t i = 0;
    for (; text && text[i] && i + 1 < Size; ++i)
        out[i] = TChar(static_cast<unsigned char>(text[i]));
    out[i] = 0;
}

template <std::size_t Size>
void copyText(char (&out)[Size], const char* text) {
    std::size_t i = 0;
    for (; text && text[i] && i + 1 < Size; ++i) out[i] = text[i];
    out[i] = 0;
}

// False when the text holds anything but ASCII or does not fit.
template <std::size_t Size>
bool asciiText(const TChar* text, char (&out)[Size]) {
    if (!text) return false;
    for (std::size_t i = 0; i < Size; ++i) {
        if (text[i] == 0) {
            out[i] = 0;
            return true;
        }
        if (text[i] > 0x7F) return false;
        out[i] = char(text[i]);
    }
    return false;
}

}  // namespace ondrel::vst3
