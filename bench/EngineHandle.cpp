/*
 * Loads the engine as a shared library at run time and calls it through entry points looked up by
 * name. A failed load is only recorded, so callers check ok() first; the status readers use the
 * same lookup and throw if it fails.
 */
#include "EngineHandle.h"

#include "sstvengine.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace bench {

EngineHandle::EngineHandle(const std::string& path) {
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        error_ = dlerror();
}

EngineHandle::~EngineHandle() {
    // Entry pointers obtained earlier must not be called after this.
    if (handle_)
        dlclose(handle_);
}

void* EngineHandle::entry(const char* name) const {
    // A null handle must not reach dlsym, where glibc takes it as RTLD_DEFAULT and searches the
    // whole program.
    void* p = handle_ ? dlsym(handle_, name) : nullptr;
    if (!p)
        throw std::runtime_error(std::string("engine entry missing: ") + name);
    return p;
}

uint32_t EngineHandle::statusU32(size_t offset) const {
    unsigned char block[SSTV_STATUS_BLOCK_BYTES];
    // Each call takes a fresh record, so two fields read in turn may differ in time.
    fn<void (*)(void*)>("GetSstvStatus")(block);
    uint32_t v;
    std::memcpy(&v, block + offset, 4);
    return v;
}

double EngineHandle::statusF64(size_t offset) const {
    unsigned char block[SSTV_STATUS_BLOCK_BYTES];
    fn<void (*)(void*)>("GetSstvStatus")(block);
    double v;
    std::memcpy(&v, block + offset, 8);
    return v;
}

std::string defaultEnginePath() {
    if (const char* env = std::getenv("SSTV_ENGINE"))
        return env;
    char exe[PATH_MAX];
    // readlink adds no terminator, hence the byte kept back.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        std::string dir(exe);
        // "/opt/b/tool" becomes "/opt/b".
        dir.erase(dir.find_last_of('/'));
        return dir + "/Frameworks/libSstvEngine.so";
    }
    return "Frameworks/libSstvEngine.so";
}

} // namespace bench
