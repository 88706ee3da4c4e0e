/*
 * Builds the Diagnostic Options dialog and runs its requests to the joystick. These are reading
 * error words, knob and button values over the serial link or, failing that, over HID; probing for
 * a serial port; and sending a load-cell re-tare. The request buttons are enabled or disabled by
 * followLinkOwnership. It runs at construction, on each change reported by the linkOwnership
 * listener, and when the tare pause timer fires; each request also checks linkOwnership::busy
 * itself. The two diagnostic-mode check boxes are written back to settings only by Set/Close,
 * which ends the dialog with 1; the close box and Escape end it with 2.
 */
#include "ui/devicedialogs/diagnosticOptionsDialog.h"

#include "device/accessHint.h"
#include "device/hidConnection.h"
#include "device/linkOwnership.h"
#include "device/sendReceive.h"
#include "device/serialConnection.h"
#include "platform/dialogs.h"
#include "settings/settings.h"
#include "settings/settingsParser.h"
#include "ui/app/defaultFont.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogRegistry.h"
#include "ui/widgets/dialogScreenFit.h"
#include "ui/widgets/dialogUnits.h"
#include "ui/widgets/numberFormat.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace dialogs = platform::dialogs;

namespace {

// The right knob's raw reading is shown as this value minus the reading: a reading of 1000 appears
// as 3095.
constexpr std::uint32_t rawKnobMaximum = 4095;
// Pause after a successful serial test closes its probe port, before the settings link may open
// that port again.
constexpr int afterSerialTestMilliseconds = 200;

} // namespace

diagnosticOptionsDialog::diagnosticOptionsDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Diagnostic Options"));
    // Initial size only: layOutButtons widens the dialog later if the captions need it.
    setFixedSize(dialogUnits::x(160), dialogUnits::y(104));

    auto addButton = [this](const char* text, int id, QRect where) {
        return templateButton(this, QString::fromLatin1(text), id, where);
    };
    auto addCheck = [this](const char* text, int id, QRect where) {
        auto* c = new QCheckBox(QString::fromLatin1(text), this);
        setControlId(c, id);
        c->setGeometry(where);
        return c;
    };
    // The four grid buttons get an empty rectangle here; layOutButtons places them once their
    // caption widths are known.
    errorsButton = addButton("Check Errors", checkErrorsId, {});
    testButton = addButton("Test Serial Connection", testSerialId, {});
    tareButton = addButton("Tare Load Cells", tareId, {});
    QPushButton* firmware = addButton("Firmware Settings", firmwareSettingsId, {});
    loadCellDiagnosticModeCheck = addCheck("Load Cell Diagnostic Mode", loadCellDiagnosticModeId,
                                           dialogUnits::rect(10, 46, 140, 10));
    digitalOutputDiagnosticModeCheck =
        addCheck("Digital Output Diagnostic Mode", digitalOutputDiagnosticModeId,
                 dialogUnits::rect(10, 60, 140, 10));
    QPushButton* setCloseButton =
        addButton("Set/Close", setCloseId, dialogUnits::rect(55, 82, 50, 14));
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("diagnosticStatus"));
    status->setGeometry(dialogUnits::rect(10, 71, 140, 10));
    // The boxes start from the stored settings; ticking or unticking them changes nothing until
    // Set/Close.
    loadCellDiagnosticModeCheck->setChecked(settings::loadCellDiagnosticMode);
    digitalOutputDiagnosticModeCheck->setChecked(settings::digitalOutputDiagnosticMode);
    // Walks the ids upward from loadCellDiagnosticModeId and stops at the first id for which no
    // direct child has that number as its object name, so a control past a gap in the numbering
    // would get no default font.
    for (int id = loadCellDiagnosticModeId;; ++id) {
        auto* control = findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
        if (!control)
            break;
        applyDefaultFont(control);
    }
    // Runs after the fonts are applied, since the width a caption needs depends on its font.
    layOutButtons({errorsButton, testButton, tareButton, firmware}, setCloseButton);

    // Ends the pause after a re-tare; the timeout handler stops the timer, so it fires once per
    // tareLoadCells.
    timer = new QTimer(this);
    timer->setInterval(tareMilliseconds);
    connect(timer, &QTimer::timeout, this, [this] {
        tareWaiting = false;
        timer->stop();
        followLinkOwnership();
    });
    // The listener id is kept so the destructor can remove this callback, which captures this.
    ownershipListener = linkOwnership::addListener([this] { followLinkOwnership(); });
    // Sets the initial enabled state, in case a receive already owns the links when the dialog
    // opens.
    followLinkOwnership();

    connect(errorsButton, &QPushButton::clicked, this, &diagnosticOptionsDialog::checkErrors);
    connect(testButton, &QPushButton::clicked, this,
            &diagnosticOptionsDialog::testSerialConnection);
    connect(tareButton, &QPushButton::clicked, this, &diagnosticOptionsDialog::tareLoadCells);
    connect(firmware, &QPushButton::clicked, this,
            [this] { dialogRegistry::run(dialogRegistry::firmwareDialog, this); });
    connect(setCloseButton, &QPushButton::clicked, this, &diagnosticOptionsDialog::setClose);
}

// Two columns of equal buttons, as wide as the widest caption needs in this font; the
// dialog grows with them.
void diagnosticOptionsDialog::layOutButtons(std::initializer_list<QPushButton*> grid,
                                            QPushButton* setCloseButton) {
    // Starts at 72 units and passes the width so far to widthForCaption for each button, keeping
    // its result. Buttons go in reading order: i = 0 and 1 in the row at y 7, i = 2 and 3 in the
    // row at y 25, odd i in the right column. With a 9 px margin, 6 px gap and 120 px width, the
    // columns start at x 9 and 135 and the grid needs 18 + 240 + 6 = 264 px.
    int width = dialogUnits::x(72);
    for (QPushButton* b : grid)
        width = widthForCaption(b, width);
    const int margin = dialogUnits::x(6);
    const int gap = dialogUnits::x(4);
    int i = 0;
    for (QPushButton* b : grid) {
        b->setGeometry(margin + (i % 2) * (width + gap), dialogUnits::y(i < 2 ? 7 : 25), width,
                       dialogUnits::y(14));
        ++i;
    }
    // Never narrower than 160 units: a 264 px grid widens the dialog only if it exceeds that.
    const int dialogWidth = std::max(dialogUnits::x(160), 2 * margin + 2 * width + gap);
    setFixedSize(dialogWidth, dialogUnits::y(104));
    // Each check box grows to its caption but is cut off at the dialog's right edge.
    for (QCheckBox* c : {loadCellDiagnosticModeCheck, digitalOutputDiagnosticModeCheck})
        c->resize(std::min(widthForCaption(c, c->width()), dialogWidth - c->x()), c->height());
    // The status line keeps the same margin on both sides of the possibly wider dialog.
    status->resize(dialogWidth - 2 * status->x(), status->height());
    // Set/Close stays centred horizontally after the dialog may have grown.
    setCloseButton->move((dialogWidth - setCloseButton->width()) / 2, setCloseButton->y());
}

diagnosticOptionsDialog::~diagnosticOptionsDialog() {
    // Without this, a later ownership change would call followLinkOwnership on a destroyed dialog.
    linkOwnership::removeListener(ownershipListener);
}

void diagnosticOptionsDialog::followLinkOwnership() {
    // A receive in progress owns the links: a request now would take its packets.
    const bool free = !linkOwnership::busy();
    errorsButton->setEnabled(free);
    testButton->setEnabled(free);
    // Tare also stays disabled during its pause after a send.
    tareButton->setEnabled(free && !tareWaiting);
}

// The close box and Escape: the check boxes are not stored.
void diagnosticOptionsDialog::reject() {
    done(2);
}

void diagnosticOptionsDialog::checkErrors() {
    if (linkOwnership::busy())
        return;
    // With the serial link connected, five requests run in a row and their answers go into one
    // message box.
    if (serial.isConnected()) {
        const std::uint32_t diagnostic = serial.sendRequestDiagnosticValues();
        const std::uint32_t misc = serial.sendRequestErrors(false);
        const std::uint32_t loadCell = serial.sendRequestErrors(true);
        const std::uint32_t knobs = serial.sendRequestKnobValues();
        const std::uint32_t buttons = serial.sendRequestButtonValues();
        // The knob reply carries packet bytes 3-6 least significant first: b3 b4 is the
        // left reading and b5 b6 the right, each most significant byte first.
        const auto b3 = static_cast<int>(knobs & 0xFF);
        const auto b4 = static_cast<int>((knobs >> 8) & 0xFF);
        const auto b5 = static_cast<int>((knobs >> 16) & 0xFF);
        const auto b6 = static_cast<int>((knobs >> 24) & 0xFF);
        // For knobs = 0x0A0B0C0D: b3 = 13 and b4 = 12, so left = 13 × 256 + 12 = 3340; b5 = 11 and
        // b6 = 10, so right = 2826, shown as 4095 − 2826 = 1269.
        const int left = b3 * 256 + b4;
        const int right = b5 * 256 + b6;
        // The frame rate is the top byte of the diagnostic word.
        const auto fps = static_cast<int>((diagnostic >> 24) & 0xFF);
        const std::string text = sendReceive::makeErrorString(misc, loadCell) +
                                 "\n\nLeft Knob Raw: " + intToString(left) + "\nRight Knob Raw: " +
                                 intToString(static_cast<int>(rawKnobMaximum) - right) +
                                 "\n\nButtons: " + intToString(static_cast<std::int32_t>(buttons)) +
                                 "\nDiagnostic FPS: " + intToString(fps);
        dialogs::messageBox(text, "Errors");
        return;
    }
    // Without serial, HID is tried: a firmware version request with no reply counts as no
    // joystick, before any error word is asked for.
    if (hidConnection::sendRequestFirmwareVersion() == hidConnection::noReply) {
        dialogs::messageBox("Failed connect", "Serial/HID");
        return;
    }
    const std::uint32_t misc = hidConnection::sendRequestErrorsMisc();
    const std::uint32_t loadCell = hidConnection::sendRequestErrorsLC();
    // No reply is no reading: all bits set would list every error there is.
    if (misc == hidConnection::noReply || loadCell == hidConnection::noReply) {
        dialogs::messageBox("Failed connect", "Serial/HID");
        return;
    }
    dialogs::messageBox(sendReceive::makeErrorString(misc, loadCell), "Errors (HID)");
}

void diagnosticOptionsDialog::testSerialConnection() {
    if (linkOwnership::busy())
        return;
    // The settings link is dropped first so the probe can open the port itself.
    if (serial.isConnected())
        serial.disconnect();
    {
        serialConnection probe;
        probe.connectRetries = serialConnection::defaultConnectRetries;
        probe.replyTimeout = serialConnection::defaultReplyTimeout;
        // A port that is there but may not be opened is a permission problem, not a
        // missing port.
        std::string refusedPort;
        auto opened = [&probe, &refusedPort] {
            if (probe.connect(true))
                return true;
            // Only the first refused port is kept; a refusal during the bootloader search does not
            // replace one from the normal search.
            if (refusedPort.empty() && (probe.openError == EACCES || probe.openError == EPERM))
                refusedPort = probe.portPath;
            return false;
        };
        // The normal port is tried first, then with the second argument set, which the messages
        // report as bootloader mode; the access hint is shown only when neither opened and a port
        // refused access.
        if (probe.getComPortPath(true, false) && opened()) {
            dialogs::messageBox("Serial connection succeeded\nPort: " + probe.portPath,
                                "Serial Test");
            probe.disconnect();
            // Give the joystick a moment before the settings link opens the port again.
            std::this_thread::sleep_for(std::chrono::milliseconds(afterSerialTestMilliseconds));
        } else if (probe.getComPortPath(true, true) && opened()) {
            dialogs::messageBox("Serial connection test found bootloader mode\nPort: " +
                                    probe.portPath,
                                "Serial Test");
            probe.disconnect();
        } else if (!refusedPort.empty()) {
            dialogs::messageBox("Serial connection failed\n" +
                                    sendReceive::serialPortAccessHint(refusedPort),
                                "Serial Test");
        } else {
            dialogs::messageBox("Serial connection failed\nUnable to detect COM port",
                                "Serial Test");
        }
    }
    // Whatever the outcome, the main window's links are tried again, since the settings link was
    // disconnected above.
    if (mainWnd)
        sendReceive::tryConnectionState(*mainWnd);
}

void diagnosticOptionsDialog::tareLoadCells() {
    if (linkOwnership::busy())
        return;
    // The command is built once and sent over whichever link is connected, serial first and
    // otherwise HID; with neither, sent stays false.
    settingsParser::buildRetareLoadCells();
    bool sent = false;
    if (serial.isConnected())
        sent = serial.writeFromParser();
    else if (hidConnection::isConnected)
        // Without the serial link the command goes over HID, repeated until echoed.
        sent = hidConnection::sendVerify();
    // The pause starts even when nothing was sent, so Tare is off for tareMilliseconds (300 ms)
    // either way.
    tareWaiting = true;
    followLinkOwnership();
    timer->start();
    // The joystick does not answer a re-tare: the command going out is the outcome.
    status->setText(sent ? QStringLiteral("Load cells tared") : QString());
    if (!sent)
        dialogs::messageBox("Failed connect", "Serial/HID");
}

void diagnosticOptionsDialog::setClose() {
    // Only here are the check boxes written back to the settings.
    settings::loadCellDiagnosticMode = loadCellDiagnosticModeCheck->isChecked();
    settings::digitalOutputDiagnosticMode = digitalOutputDiagnosticModeCheck->isChecked();
    // The main window's diagnostics check, when present, is ticked whenever either mode is on.
    if (winLayout && winLayout->usingDiagnosticsWindow)
        winLayout->usingDiagnosticsWindow->setChecked(settings::loadCellDiagnosticMode ||
                                                      settings::digitalOutputDiagnosticMode);
    done(1);
}

void diagnosticOptionsDialog::showEvent(QShowEvent* event) {
    // Fitted each time the dialog is shown, before the base class handles the event.
    fitDialogToScreen(*this);
    QDialog::showEvent(event);
}
