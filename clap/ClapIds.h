// The CLAP plug-in ids of our effects: hosts keep them in their projects, so they never change.
#pragma once

namespace ondrel::clap {

inline constexpr char kOndrelId[] = "ondrel.ondrel";
inline constexpr char kOndrelLiteId[] = "ondrel.ondrel-lite";

}  // namespace ondrel::clap
