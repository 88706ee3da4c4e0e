#pragma once

class QDialog;
class QWidget;

// Help > User Guide: the user's part of the README (everything before its developers'
// section) with its pictures, built into the program so the guide is there wherever
// the program runs. Not modal, so it can stay open beside the window.
QDialog* makeUserGuide(QWidget* owner);
