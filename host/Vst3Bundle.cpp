/*
 * Finds the module file inside a bundle folder; a path that is no folder, even a missing one,
 * comes back unchanged.
 */
#include "Vst3Bundle.h"

#include <filesystem>

namespace ondrel::host {

#ifdef _WIN32
constexpr char kModuleSuffix[] = ".vst3";
#else
constexpr char kModuleSuffix[] = ".so";
#endif

std::string vst3ModulePath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path bundle = fs::u8path(path);
    if (!fs::is_directory(bundle, error)) return path;
    // After a trailing slash the last component is empty, and the stem would be too.
    if (!bundle.has_filename()) bundle = bundle.parent_path();
    const fs::path module =
        bundle / "Contents" / ONDREL_VST3_ARCH_FOLDER / (bundle.stem().u8string() + kModuleSuffix);
    return module.u8string();
}

}  // namespace ondrel::host
