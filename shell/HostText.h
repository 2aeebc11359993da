#pragma once

#include <cstddef>

namespace ondrel {

// Every text the effects hand to a host is at most 11 characters and the terminator, even for
// values outside the host's range: the mappings clamp before formatting.
inline constexpr std::size_t kHostTextSize = 12;

}  // namespace ondrel
