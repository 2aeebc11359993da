// Numbers in the texts people type, read the same whatever locale the host has set: "1.5" is
// one and a half under a German locale too.
#pragma once

namespace ondrel {

// The number at the start of a folded text (no blanks): an optional '+' or '-', digits with an
// optional '.' (".5" and "5." too), an optional exponent ("1e3"), or inf and nan. rest points
// past it. False when the text starts with no number, or with one beyond the range of double
// either way ("1e999", "1e-999"). No allocation.
bool readNumber(const char* text, double& number, const char*& rest);

}  // namespace ondrel
