/*
 * Composes the main window title from a file name, an unsaved-changes mark and the connection
 * state. The second overload gathers those values from the file, link and simulation globals and
 * passes them to the first.
 */
#include "ui/mainwindow/windowTitle.h"

#include "device/accessHint.h"
#include "device/sendReceive.h"
#include "device/serialConnection.h"
#include "files/file.h"
#include "ui/app/simulation.h"

QString composeWindowTitle(const std::string& currentFile, int activeState, int currentConnection,
                           const std::string& serialPortName, bool changed,
                           const std::string& refusedDevice, bool simulated) {
    QString title = QStringLiteral("Marlovan Settings");
    // The mark goes inside the brackets when there is a file, otherwise straight after the program
    // name.
    const QString mark = changed ? QStringLiteral("*") : QString();
    if (!currentFile.empty())
        title += QStringLiteral(" [") + QString::fromStdString(file::displayName(currentFile)) +
                 mark + u']';
    else
        title += mark;
    // Only `activeState` 0 and 1 add a connection part; any other value leaves the title with the
    // name and file only.
    if (activeState == 0) {
        // Bootloader mode is checked first, so it wins over a refused device name.
        if (currentConnection == sendReceive::connectionBootMonitor)
            title += QStringLiteral(" - Connected: Bootloader Mode (Reset or check firmware)");
        else if (!refusedDevice.empty())
            title +=
                QStringLiteral(" - No Access (") + QString::fromStdString(refusedDevice) + u')';
        else
            title += QStringLiteral(" - Not Connected");
    } else if (activeState == 1) {
        // Simulation is checked before the connection type, so a simulated link never shows a port
        // name.
        if (simulated)
            title += QStringLiteral(" - Connected (simulated)");
        else if (currentConnection == sendReceive::connectionSerial)
            title +=
                QStringLiteral(" - Connected (") + QString::fromStdString(serialPortName) + u')';
        else
            title += QStringLiteral(" - Connected (HID)");
    }
    return title;
}

QString composeWindowTitle() {
    return composeWindowTitle(
        file::active, sendReceive::activeState, sendReceive::currentConnection, serial.portName,
        file::hasUnsavedChanges(), sendReceive::refusedDeviceName(), linksSimulated);
}
