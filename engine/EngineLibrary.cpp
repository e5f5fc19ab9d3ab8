#include "engine/EngineLibrary.h"

#include "engine/SstvEngineApi.h"

namespace engine {

EngineLibrary::EngineLibrary(const QString& path) : path_(path), library_(path) {
    if (!library_.load()) {
        throw EngineError(QStringLiteral("The signal engine library %1 could not be loaded: %2")
                              .arg(path_, library_.errorString())
                              .toStdString());
    }
}

void* EngineLibrary::resolve(const char* name) {
    // Looked up afresh every time: QLibrary asks the dynamic linker, which
    // keeps the library's symbol table, so this costs a hash lookup.
    if (QFunctionPointer fn = library_.resolve(name)) {
        return reinterpret_cast<void*>(fn);
    }
    throw EngineError(QStringLiteral("The signal engine library %1 has no entry point %2")
                          .arg(path_, QString::fromLatin1(name))
                          .toStdString());
}

} // namespace engine
