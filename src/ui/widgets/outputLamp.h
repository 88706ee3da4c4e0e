#pragma once

#include <QCheckBox>

// One output of the Joystick Output Display shown as a lamp: filled in the palette's
// highlight when on, only outlined when off, so the state reads without colour too.
// It stays a check box (checked is on) that the user cannot click.
class outputLamp : public QCheckBox {
public:
    enum class shape {
        numbered, // a rounded box with the button's number inside
        round,    // a disc, for the hat's compass
    };

    // `spokenName` is what a screen reader says before "pressed" or "released"
    // ("Button 12", "Hat up").
    outputLamp(QWidget* parent, const QString& text, const QString& spokenName, shape form);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateAccessibleName(bool on);

    QString spoken;
    shape form;
};
