/*
 * Builds the Qt device panel and its three modal dialogs: two labels for the link and machine
 * state, jog keys, run buttons and buttons for canvas actions. Every driver call goes through
 * host.poller->Call, and a nonzero result goes to host.showError when that is set. Canvas actions
 * look up host.owner() at click time and do nothing without an active canvas. Buttons made by
 * KeyedButton keep their text key as properties, so RetranslatePanel can set their texts again.
 * ShowLinkState finds the two labels by the object names CreatePanel gives them.
 */
#include "DevicePanel.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

#include "common/LangText.h"
#include "interfaces/DriverApi.h"
#include "interfaces/MachineHubApi.h"
#include "platform/DynLib.h"

namespace machinehub {

namespace {
constexpr const char* kSection = "DLG_DEVICE";

// Every key is looked up in the DLG_DEVICE section, and the English fallback is passed along with
// it.
QString Text(const char* key, const char* fallback) {
    return QString::fromStdString(LangText(kSection, key, fallback));
}

QString StateText(SLinkState s) {
    // A negative kind means no link is set up; any kind other than LINK_NETWORK is shown as a
    // serial port.
    if (s.kind < 0) return Text("LINK_NONE", "No link");
    QString kind =
        s.kind == LINK_NETWORK ? Text("LINK_NETWORK", "Network") : Text("LINK_SERIAL", "Serial port");
    return kind + ": " + (s.online ? Text("ONLINE", "connected") : Text("OFFLINE", "not connected"));
}

// A panel button whose text is the key's in the current language, now and after each change.
QPushButton* KeyedButton(QWidget* parent, const char* key, const char* fallback) {
    auto* b = new QPushButton(Text(key, fallback), parent);
    // RetranslatePanel finds buttons by this property; a button without it keeps its text.
    b->setProperty("textKey", key);
    b->setProperty("textFallback", fallback);
    return b;
}

QString MachineText(SLinkState s) {
    // Empty while offline or when the machine's state could not be read.
    if (!s.online || !s.machineKnown) return QString();
    QString state = !s.running ? Text("STATE_IDLE", "Idle")
                    : s.paused ? Text("STATE_PAUSED", "Paused")
                               : Text("STATE_RUNNING", "Running");
    // Progress is in tenths of a percent: 873 shows as " 87.3%".
    if (s.running) state += QString(" %1%").arg(s.progress / 10.0, 0, 'f', 1);
    if (!s.running && s.jobEnd != JOB_END_NONE) {
        // The last job's end stays in view until the next one starts.
        const int t = s.jobSeconds;
        // jobSeconds 3725 gives "01:02:05"; each field has at least two digits, and the hours can
        // grow past 99.
        const QString time = QString("%1:%2:%3")
                                 .arg(t / 3600, 2, 10, QChar('0'))
                                 .arg(t / 60 % 60, 2, 10, QChar('0'))
                                 .arg(t % 60, 2, 10, QChar('0'));
        // Replaces the "Idle" text with the ended job's result and the progress it reached.
        state = s.jobEnd == JOB_END_FINISHED
                    ? Text("STATE_FINISHED", "Finished") + QString(" %1%").arg(s.progress / 10.0, 0, 'f', 1)
                    : Text("STATE_STOPPED", "Stopped") + QString(" %1%").arg(s.progress / 10.0, 0, 'f', 1);
        state += "  " + Text("JOB_TIME", "Time") + " " + time;
    }
    // limits is a bit mask: 9 (1 + 8) shows "X- Y+". Bits above 8 are not named.
    if (s.limits) {
        // The controller stopped a jog at the edge of its work area: say which.
        QStringList edges;
        const struct {
            int bit;
            const char* name;
        } kEdges[] = {{1, "X-"}, {2, "X+"}, {4, "Y-"}, {8, "Y+"}};
        for (const auto& e : kEdges)
            if (s.limits & e.bit) edges << e.name;
        state += "  " + Text("AT_LIMIT", "Limit") + ": " + edges.join(' ');
    }
    // The position always goes on a second line with two decimals.
    return state + QString("\nX %1  Y %2 mm").arg(s.x, 0, 'f', 2).arg(s.y, 0, 'f', 2);
}

// A serial port number shown with its device.
class CSerialPortBox : public QSpinBox {
public:
    // The ini path is kept to look up the device for each value shown.
    CSerialPortBox(std::string motionKitIni, QWidget* parent)
        : QSpinBox(parent), ini_(std::move(motionKitIni)) {}

protected:
    // Port 3 shows as "3  (" followed by its device and ")".
    QString textFromValue(int value) const override {
        return QString("%1  (%2)").arg(value).arg(QString::fromStdString(SerialDeviceOf(value, ini_)));
    }
    // Only the first space-separated field is parsed, so both "3" and the full shown text give 3.
    int valueFromText(const QString& text) const override { return text.section(' ', 0, 0).toInt(); }
    QValidator::State validate(QString& text, int&) const override {
        bool ok = false;
        const int v = text.section(' ', 0, 0).toInt(&ok);
        // An empty first field is Intermediate, so the user can clear the box and type a new
        // number.
        if (text.section(' ', 0, 0).isEmpty()) return QValidator::Intermediate;
        // Text that is not a number, or is outside the range, is Invalid and the keystroke is
        // refused.
        return ok && v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Invalid;
    }

private:
    std::string ini_;
};

// A control that needs the machine: false (and the error shown) when the machine does not answer.
bool MachineReachable(const SPanelHost& host) {
    // A state read serves as a probe: 0 means the machine answered.
    int rc = host.poller->Call([](CDriverApi& d) {
        SMachineState st{};
        return d.ReadMachineState(&st);
    });
    if (rc == 0) return true;
    if (host.showError) host.showError(rc);
    return false;
}

// A button that calls f with the active canvas (nothing without one).
QPushButton* CanvasButton(QWidget* parent, const SPanelHost& host, const char* key, const char* fallback,
                          const std::function<void(CMachineHubOwner&)>& f) {
    auto* b = KeyedButton(parent, key, fallback);
    // The lambda copies host and f, so both outlive this call; owner() is asked again on each
    // click.
    QObject::connect(b, &QPushButton::clicked, b, [host, f] {
        if (CMachineHubOwner* o = host.owner()) f(*o);
    });
    return b;
}

// A button that runs one driver call; a failure goes to FaultBook, a success is shown at once
// (the machine's state is read again).
QPushButton* DriverButton(QWidget* parent, const SPanelHost& host, const char* key, const char* fallback,
                          const std::function<int(CDriverApi&)>& f) {
    auto* b = KeyedButton(parent, key, fallback);
    QObject::connect(b, &QPushButton::clicked, b, [host, f] {
        int rc = host.poller->Call(f);
        if (rc != 0) {
            if (host.showError) host.showError(rc);
            return;
        }
        // The state is read at once, so the labels change without waiting for the next polling
        // period.
        host.poller->PollOnce();
    });
    return b;
}

// A jog key: pressed while the button is held down.
QPushButton* JogButton(QWidget* parent, const SPanelHost& host, const QString& text,
                       int (CDriverApi::*press)(), int (CDriverApi::*release)()) {
    auto* b = new QPushButton(text, parent);
    // A press that failed was reported; its release is not sent.
    auto failed = std::make_shared<bool>(false);
    QObject::connect(b, &QPushButton::pressed, b, [host, press, failed] {
        int rc = host.poller->Call([press](CDriverApi& d) { return (d.*press)(); });
        *failed = rc != 0;
        if (rc != 0 && host.showError) host.showError(rc);
    });
    QObject::connect(b, &QPushButton::released, b, [host, release, failed] {
        if (*failed) return;
        int rc = host.poller->Call([release](CDriverApi& d) { return (d.*release)(); });
        if (rc != 0 && host.showError) host.showError(rc);
    });
    return b;
}
}  // namespace

HWND CreatePanel(HWND parent, const SPanelHost& host) {
    // The HWND handles carry QWidget pointers, both for the parent and for the panel that is
    // returned.
    auto* panel = new QWidget(static_cast<QWidget*>(parent));
    panel->setObjectName("DevicePanel");
    auto* layout = new QVBoxLayout(panel);
    // The first texts come from the poller's last stored state.
    auto* state = new QLabel(StateText(host.poller->State()), panel);
    state->setObjectName("LinkState");
    layout->addWidget(state);
    auto* machine = new QLabel(MachineText(host.poller->State()), panel);
    machine->setObjectName("MachineState");
    layout->addWidget(machine);
    auto* link = KeyedButton(panel, "IDC_BTN_LINK", "Link...");
    QObject::connect(link, &QPushButton::clicked, panel, [host] { RunLinkDialog(host); });
    layout->addWidget(link);

    // The controller's keys 0 and 1 drive X (minus, plus), 2 and 3 drive Y; Y grows towards the
    // bottom of the drawing, so the up arrow is Y minus.
    auto* jog = new QGridLayout();
    // The arrows form a cross in columns 0 to 2, and Z+ and Z- sit in column 3 on the top and
    // bottom rows.
    jog->addWidget(JogButton(panel, host, "↑", &CDriverApi::PressPanelKey2, &CDriverApi::ReleasePanelKey2), 0,
                   1);
    jog->addWidget(JogButton(panel, host, "←", &CDriverApi::PressPanelKey0, &CDriverApi::ReleasePanelKey0), 1,
                   0);
    jog->addWidget(JogButton(panel, host, "→", &CDriverApi::PressPanelKey1, &CDriverApi::ReleasePanelKey1), 1,
                   2);
    jog->addWidget(JogButton(panel, host, "↓", &CDriverApi::PressPanelKey3, &CDriverApi::ReleasePanelKey3), 2,
                   1);
    jog->addWidget(JogButton(panel, host, "Z+", &CDriverApi::PressPanelKey4, &CDriverApi::ReleasePanelKey4),
                   0, 3);
    jog->addWidget(JogButton(panel, host, "Z-", &CDriverApi::PressPanelKey5, &CDriverApi::ReleasePanelKey5),
                   2, 3);
    layout->addLayout(jog);

    auto* run = new QGridLayout();
    run->addWidget(CanvasButton(panel, host, "IDC_BTN_BOX", "Frame",
                                [host](CMachineHubOwner& o) {
                                    // If the machine does not answer, the error is shown and no
                                    // frame is run.
                                    if (MachineReachable(host)) o.RunBox();
                                }),
                   0, 0);
    run->addWidget(
        DriverButton(panel, host, "IDC_BTN_START", "Start", [](CDriverApi& d) { return d.StartOrResume(); }),
        0, 1);
    run->addWidget(
        DriverButton(panel, host, "IDC_BTN_PAUSE", "Pause", [](CDriverApi& d) { return d.Pause(); }), 1, 0);
    CLinkPoller* poller = host.poller;
    run->addWidget(DriverButton(panel, host, "IDC_BTN_STOP", "Stop",
                                [poller](CDriverApi& d) {
                                    const int rc = d.Stop();
                                    // The stop is noted only when the driver accepted it, so
                                    // PollOnce records the job's end as stopped and not finished.
                                    if (rc == 0) poller->NoteStopRequested();
                                    return rc;
                                }),
                   1, 1);
    layout->addLayout(run);
    layout->addWidget(CanvasButton(panel, host, "IDC_BTN_DOWNLOAD", "Download",
                                   [](CMachineHubOwner& o) { o.DownloadDocument(); }));
    layout->addWidget(CanvasButton(panel, host, "IDC_BTN_DOWNLOAD_SEL", "Download selection",
                                   [](CMachineHubOwner& o) { o.DownloadSelection(); }));
    auto* save = KeyedButton(panel, "IDC_BTN_SAVE_UFILE", "Save job file...");
    QObject::connect(save, &QPushButton::clicked, panel, [host] { RunJobFileDialog(host); });
    layout->addWidget(save);
    layout->addWidget(CanvasButton(panel, host, "IDC_BTN_WORK_TIME", "Work time",
                                   [](CMachineHubOwner& o) { o.EstimateWorkTime(); }));
    layout->addWidget(CanvasButton(panel, host, "IDC_BTN_SIMULATE", "Simulation",
                                   [](CMachineHubOwner& o) { o.ShowSimulation(); }));
    auto* docs = KeyedButton(panel, "IDC_BTN_DOCUMENTS", "Documents...");
    QObject::connect(docs, &QPushButton::clicked, panel, [host] { RunDocumentDialog(host); });
    layout->addWidget(docs);
    // The stretch keeps the controls packed at the top of the panel.
    layout->addStretch(1);
    return panel;
}

void ShowLinkState(HWND panel, SLinkState state) {
    auto* w = static_cast<QWidget*>(panel);
    if (!w) return;
    // A label is updated only if it is found by its object name.
    if (auto* label = w->findChild<QLabel*>("LinkState")) label->setText(StateText(state));
    if (auto* label = w->findChild<QLabel*>("MachineState")) label->setText(MachineText(state));
}

void RetranslatePanel(HWND panel, SLinkState state) {
    auto* w = static_cast<QWidget*>(panel);
    if (!w) return;
    // Only buttons with a text key are retranslated (the jog keys have none); the labels are then
    // set again through ShowLinkState.
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
        const QByteArray key = b->property("textKey").toByteArray();
        if (!key.isEmpty())
            b->setText(Text(key.constData(), b->property("textFallback").toByteArray().constData()));
    }
    ShowLinkState(panel, state);
}

bool RunLinkDialog(const SPanelHost& host) {
    SLinkSettings s = ReadLinkSettings(host.settingsPath);
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(Text("LINK_TITLE", "Link"));
    auto* form = new QFormLayout(&dialog);
    auto* kind = new QComboBox(&dialog);
    kind->addItems({Text("LINK_SERIAL", "Serial port"), Text("LINK_NETWORK", "Network")});
    // ReadLinkSettings makes kind 0 or 1, which matches the item order: serial, then network.
    kind->setCurrentIndex(s.kind);
    // The port with the device it opens ("1  (/dev/ttyUSB0)"), not a bare number.
    auto* port = new CSerialPortBox(vl::ProgramFolder() + "MotionKit.ini", &dialog);
    // The range is set before the value: the default spin-box range of 0 to 99 would clamp a
    // stored port such as 150.
    port->setRange(1, 255);
    port->setValue(s.serialPort);
    auto* address = new QLineEdit(QString::fromStdString(s.address), &dialog);
    form->addRow(Text("LINK_KIND", "Link"), kind);
    form->addRow(Text("LINK_PORT", "Serial port"), port);
    form->addRow(Text("LINK_ADDRESS", "Network address"), address);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        // The address is checked only when Network is chosen; a bad address keeps the dialog open
        // with the text selected.
        if (kind->currentIndex() == 1 && !IsValidAddress(address->text().toStdString())) {
            address->setFocus();
            address->selectAll();
            return;
        }
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Cancel leaves the settings file and the driver as they were.
    if (dialog.exec() != QDialog::Accepted) return false;
    s.kind = kind->currentIndex();
    s.serialPort = port->value();
    s.address = address->text().toStdString();
    // The settings are saved before they are applied, and true is returned even if applying them
    // fails.
    WriteLinkSettings(s, host.settingsPath);
    int rc = host.poller->Call([&](CDriverApi& d) { return ApplyLinkSettings(d, s); });
    if (rc != 0 && host.showError) host.showError(rc);
    return true;
}

void RunJobFileDialog(const SPanelHost& host) {
    // Nothing happens without an active canvas.
    CMachineHubOwner* owner = host.owner();
    if (!owner) return;
    QString path =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), Text("UFILE_TITLE", "Save job file"),
                                     QString(), Text("UFILE_FILTER", "Job files (*.hv)"));
    if (path.isEmpty()) return;
    // "job" becomes "job.hv"; "JOB.HV" is kept as it is.
    if (!path.endsWith(".hv", Qt::CaseInsensitive)) path += ".hv";
    owner->SaveJobFile(path.toUtf8().constData());
}

void RunDocumentDialog(const SPanelHost& host) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(Text("DOC_TITLE", "Controller documents"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    layout->addWidget(list);
    // refresh captures locals by reference; that is sound because exec() below keeps this function
    // running while the dialog is open.
    auto refresh = [&] {
        list->clear();
        SDocumentInfo* docs = nullptr;
        int count = 0;
        int rc = host.poller->Call([&](CDriverApi& d) { return d.ListDocuments(&docs, &count); });
        if (rc != 0) {
            if (host.showError) host.showError(rc);
            return;
        }
        for (int i = 0; i < count; ++i) {
            // Forces a terminator into the last byte, so a name that fills its buffer cannot read
            // past it.
            docs[i].szName[sizeof docs[i].szName - 1] = '\0';
            list->addItem(QString::fromUtf8(docs[i].szName));
        }
        // The names are copied before the list is handed back to the driver to free.
        host.poller->Call([&](CDriverApi& d) { return d.FreeDocumentList(docs); });
    };
    auto* row = new QHBoxLayout();
    auto* start = new QPushButton(Text("IDC_BTN_START", "Start"), &dialog);
    auto* remove = new QPushButton(Text("IDC_BTN_DELETE", "Delete"), &dialog);
    auto* close = new QPushButton(Text("IDC_BTN_CLOSE", "Close"), &dialog);
    row->addWidget(start);
    row->addWidget(remove);
    row->addStretch(1);
    row->addWidget(close);
    layout->addLayout(row);
    QObject::connect(start, &QPushButton::clicked, &dialog, [&] {
        int i = list->currentRow();
        if (i < 0) return;
        // The row index is used as the controller's document index, since rows are added in the
        // order they were listed.
        int rc = host.poller->Call([i](CDriverApi& d) { return d.StartDocument(i); });
        if (rc != 0 && host.showError) host.showError(rc);
    });
    QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
        int i = list->currentRow();
        if (i < 0) return;
        int rc = host.poller->Call([i](CDriverApi& d) { return d.DeleteDocument(i); });
        if (rc != 0 && host.showError) host.showError(rc);
        // The list is reloaded even after a failed delete, so the rows keep matching the
        // controller's order.
        refresh();
    });
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    refresh();
    dialog.exec();
}

}  // namespace machinehub
