// The URIs the LV2 bundles name their plug-ins by; they never change.
#pragma once

namespace ondrel::lv2 {

inline constexpr char kOndrelUri[] = "urn:ondrel:ondrel";
inline constexpr char kOndrelLiteUri[] = "urn:ondrel:ondrel-lite";

}  // namespace ondrel::lv2
