#include <windows.h>

#include <cstdint>
#include <fstream>

#include "PluginLoadError.h"
#include "SharedLibrary.h"

namespace ondrel::host {
namespace {

// The loader takes wide paths; the host's paths are UTF-8.
std::wstring widePath(const std::string& path) {
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(),
                                         int(path.size()), nullptr, 0);
    if (size <= 0 && !path.empty())
        throw PluginLoadError("cannot load " + path + ": the path is not UTF-8");
    std::wstring wide(std::size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.data(), int(path.size()), wide.data(), size);
    return wide;
}

// The loader searches its folders for a bare or relative name; a plug-in is always a file.
std::wstring fullPath(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    full.resize(written);
    return full;
}

template <class T>
bool readAt(std::ifstream& file, std::streamoff offset, T& value) {
    file.seekg(offset);
    return bool(file.read(reinterpret_cast<char*>(&value), sizeof value));
}

// Why the file cannot be a plug-in of this host, read from its headers before the loader sees
// it, or empty. The loader's own answers are less clear: a file that is no DLL and one built
// for another processor get the same error code, and a 32-bit DLL without code even loads.
std::string fileProblem(const std::wstring& path) {
    constexpr uint16_t kDosMagic = 0x5A4D;         // "MZ"
    constexpr uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
    constexpr std::streamoff kPeOffsetField = 0x3C;
    constexpr uint16_t kMachineX86 = 0x014C;
    constexpr uint16_t kMachineX64 = 0x8664;
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return "No such file";
    std::ifstream file(path.c_str(), std::ios::binary);
    uint16_t dosMagic = 0;
    uint32_t peOffset = 0;
    uint32_t signature = 0;
    uint16_t machine = 0;
    if (!readAt(file, 0, dosMagic) || dosMagic != kDosMagic ||
        !readAt(file, kPeOffsetField, peOffset) || !readAt(file, peOffset, signature) ||
        signature != kPeSignature || !readAt(file, peOffset + 4, machine)) {
        return "not a Windows DLL";
    }
    if (machine == kMachineX86) return "a 32-bit DLL; this host and the plug-in must be 64-bit";
    if (machine != kMachineX64) return "a DLL for another processor";
    return "";
}

std::string systemMessage(DWORD error) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length ? std::string(text, length) : "error " + std::to_string(error);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    return message;
}

}  // namespace

SharedLibrary::SharedLibrary(const std::string& path) {
    const std::wstring file = fullPath(widePath(path));
    const std::string problem = fileProblem(file);
    if (!problem.empty()) throw PluginLoadError("cannot load " + path + ": " + problem);
    // Without a dialog box of the system's own when the file is no DLL; for this thread only,
    // as the process's mode belongs to its host.
    DWORD previousMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    const DWORD error = GetLastError();
    SetThreadErrorMode(previousMode, nullptr);
    if (!module) {
        throw PluginLoadError("cannot load " + path + ": " + systemMessage(error));
    }
    handle = module;
}

SharedLibrary::~SharedLibrary() { FreeLibrary(static_cast<HMODULE>(handle)); }

void* SharedLibrary::symbol(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

}  // namespace ondrel::host
