// The single-instance channel: a per-user lock file and a local socket, both named
// "GM_MAIN_TAVLO". The first instance holds the lock and listens; a later one finds the socket,
// hands over its files as framed messages and waits for the acknowledgement.
#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <string>

#include "shell/core/Handover.h"

class QLocalServer;
class QLocalSocket;

namespace shell {

// Where the lock and the socket live (a test passes its own folder).
struct InstanceNames {
    std::string folder;  // ends with '/'
    std::string LockPath() const { return folder + kInstanceName + ".lock"; }
    std::string SocketPath() const { return folder + kInstanceName; }
    static InstanceNames ForUser() { return {InstanceFolder()}; }
};

// Accepts hand-overs on the UI thread. handler gets each frame as it arrives and returns the
// result sent back in the acknowledgement; acked gets the frame once that acknowledgement went
// out (not when the sender has gone: it was told nothing and has said so). Both run while the
// sender waits, so they must return at once (no window, no event loop of their own).
class InstanceServer : public QObject {
public:
    using Handler = std::function<uint32_t(const Frame&)>;
    using Acked = std::function<void(const Frame&, uint32_t result)>;
    InstanceServer(const std::string& socketPath, Handler handler, Acked acked = {},
                   QObject* parent = nullptr);
    ~InstanceServer() override;
    // Listens (a socket file left by a crashed instance is replaced). False on failure.
    bool Listen();
    void Close();
    bool IsListening() const;

private:
    void OnConnection();
    std::string path_;
    Handler handler_;
    Acked acked_;
    QLocalServer* server_;
};

// The running instance's side of the channel. Every hand-over is answered as it arrives, also
// while the program is still starting or a modal window (a message, a file dialog, a progress
// window) is open; it is kept and handed to the receiver on the UI thread once the program has
// set one and no modal window is open, one after the other in the order they came.
class HandoverInbox : public QObject {
public:
    using Deliver = std::function<void(const Frame&)>;
    explicit HandoverInbox(const std::string& socketPath, QObject* parent = nullptr);
    ~HandoverInbox() override;
    bool Listen();
    // Stops listening and drops what was not delivered (the program is closing).
    void Close();
    // From now on hand-overs go to deliver; arrived is called as each one comes (the window comes
    // forward even while a message keeps the hand-over waiting). Either may be empty.
    void SetReceiver(Deliver deliver, std::function<void()> arrived);
    size_t Pending() const { return pending_.size(); }

protected:
    // A window that closes may be the modal one the hand-overs wait for.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Accept(const Frame& frame, uint32_t result);
    void DeliverLater();
    void DeliverPending();
    InstanceServer server_;
    std::deque<Frame> pending_;
    Deliver deliver_;
    std::function<void()> arrived_;
    bool delivering_ = false;
    bool closed_ = false;
};

enum class SendResult {
    Answered,    // the instance acknowledged the message
    NoInstance,  // nothing listens on the socket (none runs, or it is not listening yet)
    NoAnswer,    // connected, but no acknowledgement came within the time
};
// Sends one message to the running instance and waits for its acknowledgement. Blocking; needs
// no event loop (a second instance runs it before any window exists).
SendResult SendToInstance(const std::string& socketPath, uint32_t kind, const std::string& payload,
                          int timeoutMs, uint32_t* result = nullptr);

}  // namespace shell
