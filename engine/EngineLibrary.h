// The signal engine's shared library, opened once and asked for an entry by
// name at every call. The program never links the engine, so a library from
// another build with a missing entry fails at that call with a message that
// names the entry, instead of failing to start or crashing.
#pragma once

#include <QLibrary>
#include <QString>

namespace engine {

class EngineLibrary {
public:
    // Opens the library at path; throws EngineError naming it when it cannot.
    explicit EngineLibrary(const QString& path);
    // The library stays loaded: the engine's own threads may still run code
    // from it until QuitSstvStuff, and unloading under them would crash.
    ~EngineLibrary() = default;
    EngineLibrary(const EngineLibrary&) = delete;
    EngineLibrary& operator=(const EngineLibrary&) = delete;

    QString path() const { return path_; }

    // The address of the entry point `name`; throws EngineError naming the
    // entry and the library when it has none.
    void* resolve(const char* name);

    // The entry `name` as a function pointer of type Fn.
    template <typename Fn> Fn entry(const char* name) { return reinterpret_cast<Fn>(resolve(name)); }

private:
    QString path_;
    QLibrary library_;
};

} // namespace engine
