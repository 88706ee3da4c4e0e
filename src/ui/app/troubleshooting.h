#pragma once

class QDialog;
class QWidget;

// Help > Troubleshooting: the README's troubleshooting section (no joystick found, no
// access, the udev rules, `marlovan-cli ports`), where a user left without a joystick
// is sent. Not modal, so the steps stay beside the window while they are followed.
QDialog* makeTroubleshooting(QWidget* owner);
