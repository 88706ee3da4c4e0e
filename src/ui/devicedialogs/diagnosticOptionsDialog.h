#pragma once

#include <QDialog>
#include <initializer_list>

class QCheckBox;
class QLabel;
class QPushButton;
class QShowEvent;
class QTimer;

// "Diagnostic Options": the joystick's error words, a test of the serial connection,
// re-taring the load cells, the firmware dialog and the two diagnostic-mode flags.
class diagnosticOptionsDialog : public QDialog {
public:
    static constexpr int templateId = 1900;
    static constexpr int loadCellDiagnosticModeId = 1901;
    static constexpr int digitalOutputDiagnosticModeId = 1902;
    static constexpr int checkErrorsId = 1903;
    static constexpr int testSerialId = 1904;
    static constexpr int firmwareSettingsId = 1905;
    static constexpr int tareId = 1906;
    static constexpr int setCloseId = 1907;
    static constexpr int tareMilliseconds = 300;

    explicit diagnosticOptionsDialog(QWidget* owner);
    ~diagnosticOptionsDialog() override;

    void reject() override;
    // Larger than the screen, the controls scroll.
    void showEvent(QShowEvent* event) override;

    void checkErrors();
    void testSerialConnection();
    void tareLoadCells();
    void setClose();
    QTimer* tareTimer() const { return timer; }
    // The line that tells how the last request without a box of its own ended.
    QLabel* statusLine() const { return status; }

private:
    void layOutButtons(std::initializer_list<QPushButton*> grid, QPushButton* setCloseButton);
    // The requests wait while a receive or an update owns the links.
    void followLinkOwnership();

    QCheckBox* loadCellDiagnosticModeCheck = nullptr;
    QCheckBox* digitalOutputDiagnosticModeCheck = nullptr;
    QPushButton* errorsButton = nullptr;
    QPushButton* testButton = nullptr;
    QPushButton* tareButton = nullptr;
    QTimer* timer = nullptr;
    QLabel* status = nullptr;
    bool tareWaiting = false; // the re-tare's pause before it may be sent again
    int ownershipListener = 0;
};
