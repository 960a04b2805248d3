#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>

#include "GdalCalls.h"

namespace fs = std::filesystem;

namespace {

// Where the module is: beside the installed program, or where this build made it.
const TGdalCalls* LoadGdalCalls() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  std::string tried;
  for (const fs::path& path : {program.parent_path() / QUILLMAP_GDAL_MODULE_FROM_BIN, fs::path(QUILLMAP_GDAL_MODULE_BUILT)}) {
    if (!fs::exists(path, error)) continue;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);  // kept for the life of the process
    if (!module) {
      tried += std::string("; ") + dlerror();
      continue;
    }
    if (auto* entry = reinterpret_cast<decltype(&QuillmapGdalCalls)>(dlsym(module, "QuillmapGdalCalls")))
      return entry();
  }
  throw std::runtime_error("The GIS export's module (" + fs::path(QUILLMAP_GDAL_MODULE_BUILT).filename().string() +
                           ") cannot be loaded: GDAL may not be installed" + tried);
}

}  // namespace

const TGdalCalls& GdalCalls() {
  static const TGdalCalls* const calls = LoadGdalCalls();  // a failed load is tried again next time
  return *calls;
}
