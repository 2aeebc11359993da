// A plug-in file opened with the platform's loader (a shared object, or a DLL on Windows),
// closed again when its owner goes.
#pragma once

#include <string>

namespace ondrel::host {

class SharedLibrary {
  public:
    // Throws PluginLoadError with the loader's own message when the file will not open.
    explicit SharedLibrary(const std::string& path);
    ~SharedLibrary();

    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The address of an exported symbol, or null when the library has none by that name.
    void* symbol(const char* name) const;
    // What the platform's loader answered (VST 3's ModuleEntry takes it).
    void* nativeHandle() const { return handle; }

  private:
    void* handle;
};

}  // namespace ondrel::host
