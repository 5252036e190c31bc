/*
 * Carries the single-instance hand-over over a QLocalSocket. InstanceServer decodes framed
 * messages with a FrameReader and answers each with an encoded result. HandoverInbox wraps a
 * server whose handler computes that result and whose acked callback queues the frame, so a frame
 * is queued only after its acknowledgement was flushed. Queued frames reach the receiver later, on
 * the event loop, only while no modal window is open. SendToInstance is the blocking client side
 * that a second instance uses.
 */
#include "InstanceChannel.h"

#include <QApplication>
#include <QEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace shell {

InstanceServer::InstanceServer(const std::string& socketPath, Handler handler, Acked acked, QObject* parent)
    : QObject(parent),
      path_(socketPath),
      handler_(std::move(handler)),
      acked_(std::move(acked)),
      server_(new QLocalServer(this)) {
    // UserAccessOption limits the socket to the user who created it.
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
        // Each connection gets its own FrameReader, kept alive by the readyRead lambda, so a frame
        // split across several reads is put together before it is handled.
        auto reader = std::make_shared<FrameReader>();
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, reader] {
            // The socket may go (its peer gave up) while a frame is handled: never touch it after.
            QPointer<QLocalSocket> alive(socket);
            QByteArray bytes = socket->readAll();
            reader->Feed(bytes.constData(), static_cast<size_t>(bytes.size()));
            Frame frame;
            for (;;) {
                auto status = reader->Next(frame);
                if (status == FrameReader::Status::NeedMore) break;
                if (status == FrameReader::Status::Error) {
                    if (alive) alive->abort();
                    return;
                }
                // Without a handler every frame is answered with 0.
                const uint32_t result = handler_ ? handler_(frame) : 0;
                if (!alive) return;
                auto ack = EncodeAck(result);
                alive->write(reinterpret_cast<const char*>(ack.data()), static_cast<qint64>(ack.size()));
                // A sender that gave up has closed its end: the write fails at once, and what it
                // handed over is not taken (it has told its user the files stay unopened).
                if (!alive->flush() || alive->state() != QLocalSocket::ConnectedState) return;
                // acked_ runs only after the acknowledgement was flushed and the socket is still
                // connected, so the receiver never keeps a frame the sender was not told about.
                if (acked_) acked_(frame, result);
                if (!alive) return;
            }
        });
    }
}

HandoverInbox::HandoverInbox(const std::string& socketPath, QObject* parent)
    : QObject(parent),
      server_(
          socketPath, [this](const Frame& f) { return closed_ ? 0u : HandoverResult(f); },
          [this](const Frame& f, uint32_t result) { Accept(f, result); }) {
    // An application-wide filter sees the Hide event of every window, including modal ones the
    // inbox waits for.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

HandoverInbox::~HandoverInbox() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool HandoverInbox::Listen() {
    closed_ = false;
    return server_.Listen();
}

void HandoverInbox::Close() {
    closed_ = true;
    server_.Close();
    pending_.clear();
}

void HandoverInbox::SetReceiver(Deliver deliver, std::function<void()> arrived) {
    deliver_ = std::move(deliver);
    arrived_ = std::move(arrived);
    DeliverLater();
}

void HandoverInbox::Accept(const Frame& frame, uint32_t result) {
    if (result == 0 || closed_) return;
    pending_.push_back(frame);
    if (arrived_) arrived_();
    DeliverLater();
}

void HandoverInbox::DeliverLater() {
    // Delivery is posted to the event loop instead of being run inside the socket callback, so the
    // sender gets its acknowledgement before the receiver does any work.
    if (!pending_.empty()) QTimer::singleShot(0, this, [this] { DeliverPending(); });
}

namespace {
bool ModalWindowOpen() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::activeModalWidget();
}
}  // namespace

void HandoverInbox::DeliverPending() {
    // deliver_ may open a modal window whose nested event loop runs a posted DeliverPending;
    // delivering_ makes that inner call return, so a second frame is never delivered inside the
    // first.
    if (delivering_ || !deliver_) return;
    delivering_ = true;
    // A hand-over that opens a message waits for it like the others (the next one is taken only
    // when no modal window is left).
    while (!pending_.empty() && deliver_ && !ModalWindowOpen()) {
        Frame frame = std::move(pending_.front());
        pending_.pop_front();
        deliver_(frame);
    }
    delivering_ = false;
}

bool HandoverInbox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && !pending_.empty()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only a top-level window that hides tries delivery again; the loop in DeliverPending
        // still stops if another modal window remains.
        if (widget && widget->isWindow()) DeliverLater();
    }
    return QObject::eventFilter(watched, event);
}

SendResult SendToInstance(const std::string& socketPath, uint32_t kind, const std::string& payload,
                          int timeoutMs, uint32_t* result) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath));
    if (!socket.waitForConnected(timeoutMs)) return SendResult::NoInstance;
    auto frame = EncodeFrame(kind, payload);
    socket.write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
    if (!socket.waitForBytesWritten(timeoutMs)) return SendResult::NoAnswer;
    FrameReader reader;
    Frame ack;
    for (;;) {
        // Next is tried before any wait, so bytes already fed can complete the acknowledgement;
        // each wait may take up to timeoutMs, so the whole call can take longer.
        auto status = reader.Next(ack);
        if (status == FrameReader::Status::Ready) break;
        if (status == FrameReader::Status::Error || !socket.waitForReadyRead(timeoutMs))
            return SendResult::NoAnswer;
        QByteArray bytes = socket.readAll();
        reader.Feed(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    if (ack.kind != HANDOVER_ACK || ack.payload.size() != 4) return SendResult::NoAnswer;
    if (result) {
        const auto* p = reinterpret_cast<const unsigned char*>(ack.payload.data());
        *result = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    socket.disconnectFromServer();
    return SendResult::Answered;
}

}  // namespace shell
