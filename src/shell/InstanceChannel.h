// The single-instance channel: a per-user lock file and a local socket, both named
// "GM_MAIN_TAVLO". The first instance holds the lock and listens; a later one finds the socket,
// hands over its files as framed messages and waits for the acknowledgement.
#pragma once

#include <QObject>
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

// Accepts hand-overs on the UI thread; handler returns the result sent back in the ack.
class InstanceServer : public QObject {
public:
    using Handler = std::function<uint32_t(const Frame&)>;
    InstanceServer(const std::string& socketPath, Handler handler, QObject* parent = nullptr);
    ~InstanceServer() override;
    // Listens (a socket file left by a crashed instance is replaced). False on failure.
    bool Listen();
    void Close();
    bool IsListening() const;

private:
    void OnConnection();
    std::string path_;
    Handler handler_;
    QLocalServer* server_;
};

// Sends one message to the running instance and waits for its acknowledgement. Blocking; needs
// no event loop (a second instance runs it before any window exists). False when no instance
// answers within timeoutMs.
bool SendToInstance(const std::string& socketPath, uint32_t kind, const std::string& payload, int timeoutMs,
                    uint32_t* result = nullptr);

}  // namespace shell
