// Why a plug-in could not be loaded, in one line for the user.
#pragma once

#include <stdexcept>

namespace ondrel::host {

class PluginLoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace ondrel::host
