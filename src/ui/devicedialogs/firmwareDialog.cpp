/*
 * Builds the Firmware Settings dialog: reading the firmware version over serial or HID, choosing a
 * binary file, and running an update on a firmwareUpdateWorker while showing its progress. The
 * chosen file reaches the update through firmwareUpdate::filewareUploadFilename, which the
 * constructor clears and openFirmwareFile sets. An update claims link ownership before the worker
 * starts and releases it in updateFinished, or in the destructor if the dialog is destroyed while
 * one runs. Meanwhile Open and Close are disabled and Escape does nothing. The worker reports
 * through queued signals: a failed serial test becomes a question, progress moves the bar and
 * phase text, and finished ends the update.
 */
#include "ui/devicedialogs/firmwareDialog.h"

#include "device/hidConnection.h"
#include "device/linkOwnership.h"
#include "device/sendReceive.h"
#include "device/serialConnection.h"
#include "firmwareuploader/firmwareUpdate.h"
#include "platform/dialogs.h"
#include "ui/app/defaultFont.h"
#include "ui/devicedialogs/firmwareUpdateWorker.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogScreenFit.h"
#include "ui/widgets/dialogUnits.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cstdint>
#include <fstream>

namespace dialogs = platform::dialogs;

firmwareDialog::firmwareDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Firmware Settings"));
    // A fixed size; every control below is placed in dialog units inside it.
    setFixedSize(dialogUnits::x(200), dialogUnits::y(88));

    auto addText = [this](int id, QRect where) {
        auto* label = new QLabel(this);
        setControlId(label, id);
        label->setGeometry(where);
        return label;
    };
    auto addButton = [this](const char* text, int id, QRect where) {
        return templateButton(this, QString::fromLatin1(text), id, where);
    };
    // Wide enough for "Firmware: 255.255.255" in fonts wider than the template's.
    firmwareText = addText(firmwareTextId, dialogUnits::rect(12, 5, 90, 10));
    checkButton =
        addButton("Check Firmware Version", checkVersionId, dialogUnits::rect(10, 13, 85, 14));
    firmwareFilenameText = addText(filenameTextId, dialogUnits::rect(106, 5, 155, 10));
    openButton = addButton("Open Firmware File", openFileId, dialogUnits::rect(104, 13, 85, 14));
    // A line of this font is taller than the template's 10 units: the two texts end
    // above their buttons instead of running onto them.
    for (QLabel* text : {firmwareText, firmwareFilenameText}) {
        // Each text is stretched from y 1 down to 2 px above its button and aligned to the bottom,
        // so its last line sits just over the button.
        text->setGeometry(text->x(), 1, text->width(), checkButton->y() - 2);
        text->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    }
    uploadButton = addButton("Update Firmware", uploadId, dialogUnits::rect(35, 33, 110, 14));
    firmwareStatusText = addText(statusTextId, dialogUnits::rect(37, 47, 155, 10));
    closeButton = addButton("Close", closeId, dialogUnits::rect(10, 65, 65, 14));
    // The update's progress: its phase under the status, the bar beside Close.
    phaseLabel = new QLabel(this);
    phaseLabel->setObjectName(QStringLiteral("updatePhase"));
    phaseLabel->setGeometry(dialogUnits::rect(37, 56, 155, 9));
    progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("updateProgress"));
    progress->setGeometry(dialogUnits::rect(82, 67, 84, 10));
    progress->setRange(0, 100);
    progress->setValue(0);
    // The percentage beside the bar, not over its fill, where some styles cut it.
    progress->setTextVisible(false);
    percentText = new QLabel(this);
    percentText->setObjectName(QStringLiteral("updatePercent"));
    percentText->setGeometry(dialogUnits::rect(170, 65, 28, 14));
    percentText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The percentage label follows every value the bar takes, including those set by showProgress
    // and updateFinished.
    connect(progress, &QProgressBar::valueChanged, percentText,
            [this](int value) { percentText->setText(QStringLiteral("%1%").arg(value)); });
    percentText->setText(QStringLiteral("0%"));
    // The bar and percentage stay hidden until an update starts.
    setProgressShown(false);

    // Clears any file chosen in an earlier dialog, so Update stays off until a file is opened
    // here.
    firmwareUpdate::filewareUploadFilename.clear();
    uploadButton->setEnabled(false);
    ownershipListener = linkOwnership::addListener([this] { followLinkOwnership(); });
    followLinkOwnership();
    // Applies the font by id from firmwareTextId upward, stopping at the first id with no matching
    // direct child; the three progress widgets have no id and get the font separately below.
    for (int id = firmwareTextId;; ++id) {
        auto* control = findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
        if (!control)
            break;
        applyDefaultFont(control);
    }
    applyDefaultFont(phaseLabel);
    applyDefaultFont(progress);
    applyDefaultFont(percentText);

    // One worker for the dialog's life; its start joins an earlier run before beginning a new one.
    worker = std::make_unique<firmwareUpdateWorker>();
    // Queued: the worker's thread never touches a widget.
    connect(worker.get(), &firmwareUpdateWorker::serialTestFailed, this,
            &firmwareDialog::askSerialTest, Qt::QueuedConnection);
    connect(worker.get(), &firmwareUpdateWorker::progressed, this, &firmwareDialog::showProgress,
            Qt::QueuedConnection);
    connect(worker.get(), &firmwareUpdateWorker::finished, this, &firmwareDialog::updateFinished,
            Qt::QueuedConnection);

    connect(checkButton, &QPushButton::clicked, this, &firmwareDialog::checkFirmwareVersion);
    connect(openButton, &QPushButton::clicked, this, &firmwareDialog::openFirmwareFile);
    connect(uploadButton, &QPushButton::clicked, this, &firmwareDialog::updateFirmware);
    // Close is ignored while an update runs, like the close box and Escape in reject.
    connect(closeButton, &QPushButton::clicked, this, [this] {
        if (!updateRunning())
            done(1);
    });
}

firmwareDialog::~firmwareDialog() {
    linkOwnership::removeListener(ownershipListener);
    // Read before reset, since afterwards the worker is gone: an update still running here never
    // delivered updateFinished, so ownership is released below instead.
    const bool owned = worker && worker->isRunning();
    worker.reset(); // waits for an update still running
    if (owned)
        linkOwnership::setFirmwareUpdate(false);
}

// The close box and Escape do nothing while an update runs.
void firmwareDialog::reject() {
    if (!updateRunning())
        done(2);
}

bool firmwareDialog::updateRunning() const {
    return worker && worker->isRunning();
}

// Takes bytes 1 to 3 of the word and ignores byte 0: 0x0C0B0A00 gives "Firmware: 10.11.12".
std::string firmwareDialog::versionText(std::uint32_t version) {
    return "Firmware: " + std::to_string((version >> 8) & 0xFF) + "." +
           std::to_string((version >> 16) & 0xFF) + "." + std::to_string((version >> 24) & 0xFF);
}

void firmwareDialog::checkFirmwareVersion() {
    if (linkOwnership::busy())
        return;
    std::uint32_t version = 0;
    // Serial is used when connected, otherwise HID; each has its own noReply value and failure
    // message.
    if (serial.isConnected()) {
        version = serial.sendRequestFirmwareVersion();
        if (version == serialConnection::noReply) {
            dialogs::messageBox("Serial retrieve failed", "Serial");
            return;
        }
    } else {
        version = hidConnection::sendRequestFirmwareVersion();
        if (version == hidConnection::noReply) {
            dialogs::messageBox("Failed connect", "Serial/HID");
            return;
        }
    }
    firmwareText->setText(QString::fromStdString(versionText(version)));
}

void firmwareDialog::openFirmwareFile() {
    dialogs::fileDialog choice;
    choice.filters = {{"Firmware Binary Files (*.bin)", "*.bin"}, {"All Files (*.*)", "*.*"}};
    choice.defaultSuffix = "bin";
    choice.mustExist = true;
    const auto path = dialogs::openFile(choice);
    if (!path)
        return;
    // The shortened name is kept even if the file turns out unreadable, but it is shown only once
    // the file opens.
    shortenedFilename = firmwareUpdate::shortenedFilename(*path);
    // The file must open for binary reading; if not, every trace of a choice is cleared so Update
    // cannot run on it.
    if (!std::ifstream(*path, std::ios::binary).is_open()) {
        imageChosen = false;
        uploadButton->setEnabled(false);
        firmwareFilenameText->clear();
        firmwareUpdate::filewareUploadFilename.clear();
        dialogs::messageBox(*path, "File not found!");
        return;
    }
    imageChosen = true;
    // Update becomes enabled only if the links are free and no update runs.
    followLinkOwnership();
    firmwareFilenameText->setText(QString::fromStdString(shortenedFilename));
    firmwareUpdate::filewareUploadFilename = *path;
}

void firmwareDialog::setUpdating(bool running) {
    updating = running;
    // Open and Close follow updating directly; Update and Check follow it through
    // followLinkOwnership.
    openButton->setEnabled(!updating);
    closeButton->setEnabled(!updating);
    followLinkOwnership();
}

void firmwareDialog::followLinkOwnership() {
    // A receive in progress owns the links: neither a request nor an update may start.
    const bool free = !updating && !linkOwnership::busy();
    uploadButton->setEnabled(free && imageChosen);
    checkButton->setEnabled(free);
}

void firmwareDialog::updateFirmware() {
    if (updateRunning() || linkOwnership::busy())
        return;
    // Disabled at once so a second click cannot start another update while the image is checked.
    uploadButton->setEnabled(false);
    firmwareStatusText->setText(QStringLiteral("Uploading: Don't unplug joystick!"));
    // The image is checked on this thread before any port is claimed; a bad file is reported and
    // the buttons return to their prior state.
    if (const int image = firmwareUpdate::checkImageFile(); image != firmwareUpdate::ready) {
        firmwareUpdate::tellOutcome(image);
        firmwareStatusText->clear();
        followLinkOwnership();
        return;
    }
    setUpdating(true);
    progress->setValue(0);
    setProgressShown(true);
    phaseLabel->clear();
    // From here until updateFinished the worker owns the ports: the serial test and the
    // attempts.
    linkOwnership::setFirmwareUpdate(true);
    // The options start empty; the worker sets their callbacks.
    worker->start(firmwareUpdate::options{});
}

void firmwareDialog::askSerialTest() {
    // Asks the user on the window's thread and hands the answer to the worker, which is blocked
    // waiting for it.
    worker->answerSerialTest(firmwareUpdate::proceedDespiteSerialTest());
}

std::string firmwareDialog::phaseText(int phase, int attempt) {
    static const char* const names[] = {
        "Restarting the joystick",
        "Finding its boot monitor",
        "Connecting to the boot monitor",
        "Erasing",
        "Writing",
        "Verifying",
        "Resetting the joystick",
    };
    // Phases 0 to 6 have names, and any other value gives an empty text. Phase 3 on attempt 3
    // reads "Erasing (attempt 3 of N)", with N being firmwareUpdate::maxAttempts.
    std::string text = phase >= 0 && phase < 7 ? names[phase] : "";
    if (attempt > 1)
        text += " (attempt " + std::to_string(attempt) + " of " +
                std::to_string(firmwareUpdate::maxAttempts) + ")";
    return text;
}

void firmwareDialog::setProgressShown(bool shown) {
    progress->setVisible(shown);
    percentText->setVisible(shown);
}

void firmwareDialog::showProgress(int phase, int percent, int attempt) {
    phaseLabel->setText(QString::fromStdString(phaseText(phase, attempt)));
    progress->setValue(percent);
}

// The worker sets done before emitting finished, so a normal delivery passes the running check; a
// finished that arrives while the worker counts as running is ignored.
void firmwareDialog::updateFinished(int result) {
    // The worker's work is done (its thread ends on its own, waited for later).
    if (worker->isRunning())
        return;
    phaseLabel->clear();
    // On success the bar is filled to 100 and the status names the file; otherwise the bar and
    // percentage are hidden.
    if (result == firmwareUpdate::uploaded) {
        progress->setValue(100);
        firmwareStatusText->setText(QString::fromStdString("Uploaded " + shortenedFilename));
    } else {
        setProgressShown(false);
    }
    // Told while the update still owns the links: no device notice and no auto-receive
    // question comes before the outcome.
    firmwareUpdate::tellOutcome(result);
    // A failure clears the uploading status only after the outcome has been told.
    if (result != firmwareUpdate::uploaded)
        firmwareStatusText->clear();
    // Released before setUpdating, so its followLinkOwnership call sees the links free and
    // re-enables Update and Check.
    linkOwnership::setFirmwareUpdate(false);
    setUpdating(false);
    // The joystick restarted, or stays in its monitor: this thread probes the links and
    // the title says which.
    if (mainWnd && result == firmwareUpdate::cancelled) {
        mainWnd->SetWindowTitle();
    } else if (mainWnd) {
        mainWnd->linksReturned();
    } else if (result != firmwareUpdate::cancelled) {
        recordedWindow unseen;
        sendReceive::tryConnectionState(unseen);
    }
}

void firmwareDialog::showUpdateInProgress(const std::string& file, int percent) {
    // Puts the dialog in its updating look without starting the worker: the write phase at attempt
    // 1, so no attempt suffix is shown.
    shortenedFilename = firmwareUpdate::shortenedFilename(file);
    firmwareFilenameText->setText(QString::fromStdString(shortenedFilename));
    firmwareStatusText->setText(QStringLiteral("Uploading: Don't unplug joystick!"));
    setUpdating(true);
    setProgressShown(true);
    showProgress(static_cast<int>(firmwareUpdate::phase::write), percent, 1);
}

void firmwareDialog::showEvent(QShowEvent* event) {
    fitDialogToScreen(*this);
    QDialog::showEvent(event);
}
