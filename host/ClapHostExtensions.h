// The extensions the renderer's CLAP host offers: log, thread check, params, latency, tail, state
// and audio ports, each answering for the ClapPlugin whose host record asks.
#pragma once

#include "ClapAbi.h"

namespace ondrel::host {

// The host record's get_extension: the table for id, or null for one it does not offer.
const void* clapHostExtension(const clap::Host* host, const char* id);

}  // namespace ondrel::host
