// The URIs the LV2 bundles name their plug-ins by; they never change.
#pragma once

namespace ondrel::lv2 {

inline constexpr char kOndrelUri[] = "urn:ondrel:ondrel";
inline constexpr char kOndrelLiteUri[] = "urn:ondrel:ondrel-lite";
// Their editors, each a UI binary of its own.
inline constexpr char kOndrelUiUri[] = "urn:ondrel:ondrel:ui";
inline constexpr char kOndrelLiteUiUri[] = "urn:ondrel:ondrel-lite:ui";

}  // namespace ondrel::lv2
