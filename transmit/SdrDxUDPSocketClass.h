// The link object of the SDR program: the socket on which the program's replies arrive, and the
// way out for our commands, which the engine sends to the program on this machine.
//
// Replies are short texts: "streamrate:" with the stream's sample rate and "vrxcount:" with the
// number of the program's virtual receivers. Anything else is ignored, and nothing is answered.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUdpSocket>
#include <cstdint>
#include <memory>

namespace engine {
class SstvEngineApi;
}

namespace transmit {

// What the replies change on the window: the stream's rate and the streaming rows of the input menu.
class SdrDxReplies {
public:
    virtual ~SdrDxReplies() = default;
    virtual void setAudioStreamRate(std::int64_t rate) = 0;
    virtual void NumberVRX(std::int64_t count) = 0;
};

class SdrDxUDPSocketClass;

// The receive socket: each datagram goes whole, as text, to its link object.
class SdrDxUDPSocketDataClass : public QUdpSocket {
public:
    explicit SdrDxUDPSocketDataClass(SdrDxUDPSocketClass& parent);

    SdrDxUDPSocketClass& parent;

private:
    void Event_DataAvailable();
};

class SdrDxUDPSocketClass {
public:
    // Rates and receiver counts the program may reply; anything outside is not taken.
    static constexpr std::int64_t kMaxStreamRate = 192000;
    static constexpr std::int64_t kMaxReceivers = 99; // a receiver's prefix has two digits

    SdrDxUDPSocketClass(engine::SstvEngineApi& engine, SdrDxReplies& replies);
    ~SdrDxUDPSocketClass();
    SdrDxUDPSocketClass(const SdrDxUDPSocketClass&) = delete;
    SdrDxUDPSocketClass& operator=(const SdrDxUDPSocketClass&) = delete;

    std::int64_t port = 0; // the local port connect binds on 127.0.0.1
    std::unique_ptr<SdrDxUDPSocketDataClass> theSocket;

    // A new receive socket, bound to port; the one before it goes.
    void connect();
    // Closes the receive socket, when there is one.
    void close();
    // One command datagram (the text and its NUL) through the engine to the program's port.
    void Write(const QByteArray& data, std::int64_t destinationPort);
    // One reply of the program.
    void NewPacket(const QString& text);
    // The receive socket's last error, 0 without a socket or without an error.
    std::int64_t LastErrorCode() const;

private:
    engine::SstvEngineApi& engine_;
    SdrDxReplies& replies_;
};

} // namespace transmit
