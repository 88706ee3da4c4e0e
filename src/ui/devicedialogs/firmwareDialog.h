#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QShowEvent;
class firmwareUpdateWorker;

// "Firmware Settings": the joystick's firmware version, the choice of a firmware
// binary file and the update that writes it into the joystick. The update's attempts
// run on a worker; the dialog shows their progress and cannot be closed meanwhile.
class firmwareDialog : public QDialog {
public:
    static constexpr int templateId = 2000;
    static constexpr int firmwareTextId = 2001;
    static constexpr int checkVersionId = 2002;
    static constexpr int filenameTextId = 2003;
    static constexpr int openFileId = 2004;
    static constexpr int uploadId = 2005;
    static constexpr int statusTextId = 2006;
    static constexpr int closeId = 2007;

    explicit firmwareDialog(QWidget* owner);
    // Waits for an update still running.
    ~firmwareDialog() override;

    void reject() override;
    // Larger than the screen, the controls scroll.
    void showEvent(QShowEvent* event) override;

    void checkFirmwareVersion();
    void openFirmwareFile();
    // Runs the update on the worker; the serial test's question is asked here.
    void updateFirmware();
    bool updateRunning() const;

    // A step of the running update: the bar at `percent` and the phase under the status.
    void showProgress(int phase, int percent, int attempt);
    // For --screenshots: the dialog as it looks part-way through writing `file`.
    void showUpdateInProgress(const std::string& file, int percent);

    // "Firmware: 1.2.3" for a version word whose bytes from the lowest are 0, 1, 2, 3.
    static std::string versionText(std::uint32_t version);
    // "Writing", with " (attempt 2 of 5)" after the first attempt.
    static std::string phaseText(int phase, int attempt);

private:
    void setUpdating(bool running);
    // Update and Check Firmware Version wait while a receive or an update owns the links.
    void followLinkOwnership();
    void askSerialTest();
    void updateFinished(int result);

    QLabel* firmwareText = nullptr;
    QLabel* firmwareFilenameText = nullptr;
    QLabel* firmwareStatusText = nullptr;
    QLabel* phaseLabel = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* percentText = nullptr;
    void setProgressShown(bool shown);
    QPushButton* uploadButton = nullptr;
    QPushButton* checkButton = nullptr;
    QPushButton* openButton = nullptr;
    QPushButton* closeButton = nullptr;
    std::string shortenedFilename;
    std::unique_ptr<firmwareUpdateWorker> worker;
    bool imageChosen = false;
    bool updating = false;
    int ownershipListener = 0;
};
