#include "platform/LoadedLibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <memory>

std::string loadedLibraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&loadedLibraryPath), &info) == 0 ||
        info.dli_fname == nullptr) {
        return {};
    }
    // The loader may hold the name it was given, relative to the host's working folder then.
    const std::unique_ptr<char, decltype(&std::free)> absolute(realpath(info.dli_fname, nullptr),
                                                               &std::free);
    return absolute ? absolute.get() : info.dli_fname;
}
