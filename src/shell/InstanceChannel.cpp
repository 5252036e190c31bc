#include "InstanceChannel.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <memory>

namespace shell {

InstanceServer::InstanceServer(const std::string& socketPath, Handler handler, QObject* parent)
    : QObject(parent), path_(socketPath), handler_(std::move(handler)), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(server_, &QLocalServer::newConnection, this, [this] { OnConnection(); });
}

InstanceServer::~InstanceServer() {
    Close();
}

bool InstanceServer::Listen() {
    // Only the holder of the instance lock gets here, so a socket file that exists is stale.
    QLocalServer::removeServer(QString::fromStdString(path_));
    return server_->listen(QString::fromStdString(path_));
}

void InstanceServer::Close() {
    if (server_->isListening()) server_->close();
}

bool InstanceServer::IsListening() const {
    return server_->isListening();
}

void InstanceServer::OnConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        auto reader = std::make_shared<FrameReader>();
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, reader] {
            QByteArray bytes = socket->readAll();
            reader->Feed(bytes.constData(), static_cast<size_t>(bytes.size()));
            Frame frame;
            for (;;) {
                auto status = reader->Next(frame);
                if (status == FrameReader::Status::NeedMore) break;
                if (status == FrameReader::Status::Error) {
                    socket->abort();
                    return;
                }
                uint32_t result = handler_ ? handler_(frame) : 0;
                auto ack = EncodeAck(result);
                socket->write(reinterpret_cast<const char*>(ack.data()), static_cast<qint64>(ack.size()));
                socket->flush();
            }
        });
    }
}

bool SendToInstance(const std::string& socketPath, uint32_t kind, const std::string& payload, int timeoutMs,
                    uint32_t* result) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath));
    if (!socket.waitForConnected(timeoutMs)) return false;
    auto frame = EncodeFrame(kind, payload);
    socket.write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    FrameReader reader;
    Frame ack;
    for (;;) {
        auto status = reader.Next(ack);
        if (status == FrameReader::Status::Ready) break;
        if (status == FrameReader::Status::Error || !socket.waitForReadyRead(timeoutMs)) return false;
        QByteArray bytes = socket.readAll();
        reader.Feed(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    if (ack.kind != HANDOVER_ACK || ack.payload.size() != 4) return false;
    if (result) {
        const auto* p = reinterpret_cast<const unsigned char*>(ack.payload.data());
        *result = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    socket.disconnectFromServer();
    return true;
}

}  // namespace shell
