/*
 * Turns a caught exception and the calling thread's stack into a Failure, then into plain report
 * text or a mailto link. Stack frames and type names pass through the same demangling helper,
 * which falls back to the raw name. The steps share no state, so the stack is taken separately and
 * handed to describe.
 */
#include "common/CrashReport.h"

#include <QUrl>
#include <cxxabi.h>
#include <execinfo.h>
#include <memory>
#include <system_error>
#include <typeinfo>

namespace crash {

namespace {

constexpr char kEol[] = "\n";
constexpr int kMostFrames = 64;

QString demangled(const char* name) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                         &std::free);
    return QString::fromUtf8(status == 0 && readable ? readable.get() : name);
}

QString typeName(const std::exception& e) {
    return demangled(typeid(e).name());
}

// "/lib/x.so(_ZN3fooEv+0x12) [0x7f..]" with the symbol demangled.
QString readableFrame(const char* frame) {
    const QString text = QString::fromUtf8(frame);
    const qsizetype open = text.indexOf('(');
    const qsizetype plus = text.indexOf('+', open);
    // A frame such as "/lib/x.so(+0x12)" has no symbol: plus equals open + 1, and the frame is
    // returned as it came. A missing "+" gives -1 and ends the same way.
    if (open < 0 || plus <= open + 1)
        return text;
    const QByteArray symbol = text.mid(open + 1, plus - open - 1).toUtf8();
    return text.left(open + 1) + demangled(symbol.constData()) + text.mid(plus);
}

} // namespace

Failure describe(std::exception_ptr error, QStringList stack) {
    Failure failure;
    failure.stack = std::move(stack);
    try {
        // Rethrowing a null exception_ptr is undefined, so null gets a message of its own.
        if (error)
            std::rethrow_exception(error);
        failure.message = QStringLiteral("no exception");
    } catch (const std::system_error& e) {
        // This handler must stay ahead of std::exception, its base class, or the error code would
        // be lost and errorNumber stay 0.
        failure.errorNumber = e.code().value();
        failure.message = typeName(e) + ": " + QString::fromLocal8Bit(e.what());
    } catch (const std::exception& e) {
        failure.message = typeName(e) + ": " + QString::fromLocal8Bit(e.what());
    } catch (...) {
        // Reached for thrown values outside std::exception, such as an int; the type pointer can
        // be null for a foreign exception.
        const std::type_info* type = abi::__cxa_current_exception_type();
        failure.message =
            QStringLiteral("unknown exception") + (type ? " of type " + demangled(type->name()) : "");
    }
    return failure;
}

QStringList currentStack(int skipFrames) {
    void* addresses[kMostFrames];
    const int count = backtrace(addresses, kMostFrames);
    // backtrace_symbols allocates one block for the array and its strings, so only the array is
    // freed. If it fails, the frames are listed as hexadecimal addresses.
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(addresses, count), &std::free);
    QStringList frames;
    // The first frame is this function itself.
    for (int i = 1 + skipFrames; i < count; ++i)
        frames << (symbols ? readableFrame(symbols.get()[i]) : QString::number(quintptr(addresses[i]), 16));
    return frames;
}

QString reportText(const QString& version, const QString& osInfo, const Failure& failure) {
    QString text;
    text += "Version: " + version + kEol;
    text += "Operating System: " + osInfo + kEol;
    text += "Exception " + QString::number(failure.errorNumber) + " " + failure.message + kEol + kEol;
    for (const QString& entry : failure.stack)
        text += entry + kEol;
    return text;
}

QString mailLink(const QString& address, const QString& subject, const QString& body) {
    // Percent-encoding leaves only ASCII, so fromLatin1 loses nothing. The address goes in
    // unencoded.
    return "mailto:" + address + "?subject=" + QString::fromLatin1(QUrl::toPercentEncoding(subject)) +
           "&body=" + QString::fromLatin1(QUrl::toPercentEncoding(body));
}

} // namespace crash
