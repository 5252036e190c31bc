// The running instance of the two-process hand-over tests: the real application object over the
// recording host, with real (modal) message boxes, driven by lines on its standard input.
//
//   handover_peer <instance folder> <program folder> <working folder> [files...]
//
// It takes the instance lock and starts as the suite does; the host's Init, which the main window
// calls while it is being built, prints "building" and blocks until the line "go" (a window that
// is slow to come). Then, on the lines of its input:
//   ok      the modal window in front is closed with its default answer
//   report  prints "opened <path>" for each file read or imported so far, then "end"
//   quit    ends the program (exit status 0)
// Every message box prints "box <text>" (line breaks as '|') when it opens.
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "FakeSheetHost.h"
#include "platform/DynLib.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtNotice.h"
#include "shell/TavloApp.h"

namespace {

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// One line of standard input, read byte by byte so that nothing after it is taken.
std::string ReadLineBlocking() {
    std::string line;
    char c = 0;
    while (::read(0, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

class SlowHost : public FakeSheetHost {
public:
    int Init(vl::INoticeTarget* target, UINT msg) override {
        Say("building");
        while (ReadLineBlocking() != "go") {
        }
        return FakeSheetHost::Init(target, msg);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    if (argc < 4) return 2;
    vl::SetProgramFolder(argv[2]);
    vl::InstallQtMessageBox();
    vl::MessageBoxHandler real = vl::SetMessageBoxHandler(nullptr);
    vl::SetMessageBoxHandler([real](const std::string& text, const std::string& caption, unsigned flags) {
        std::string shown = text;
        for (char& c : shown)
            if (c == '\n') c = '|';
        Say("box " + shown);
        return real(text, caption, flags);
    });

    SlowHost host;
    shell::CTavloApp app(shell::InstanceNames{argv[1]});
    app.State().host = &host;

    // One line per turn of the event loop: after "ok" the next line waits until the closed
    // window's own loop has ended and what it held up has run.
    std::string input;
    std::function<void()> next = [&] {
        const size_t end = input.find('\n');
        if (end == std::string::npos) return;
        const std::string line = input.substr(0, end);
        input.erase(0, end + 1);
        if (line == "ok") {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
        } else if (line == "report") {
            for (const HostCall& c : host.Of("Exec"))
                if (c.code == CANVAS_CMD_OPEN || c.code == CANVAS_CMD_IMPORT) Say("opened " + c.text);
            Say("end");
        } else if (line == "quit") {
            QApplication::exit(0);
        }
        QTimer::singleShot(0, next);
    };
    QSocketNotifier notifier(0, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buf[256];
        const ssize_t n = ::read(0, buf, sizeof buf);
        if (n <= 0) {
            notifier.setEnabled(false);
            return;
        }
        const bool idle = input.find('\n') == std::string::npos;
        input.append(buf, static_cast<size_t>(n));
        if (idle) QTimer::singleShot(0, next);
    });

    std::vector<std::string> args(argv + 4, argv + argc);
    if (!app.InitInstance(args, argv[3])) return 3;
    const int rc = QApplication::exec();
    app.ExitInstance();
    return rc;
}
