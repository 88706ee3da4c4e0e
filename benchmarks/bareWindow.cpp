// The reference of the start-up figure: a bare Qt window of the main window's size,
// started, painted once and ended the same way as the program under
// MARLOVAN_QUIT_AFTER_FIRST_PAINT.
#include "ui/app/quitAfterFirstPaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(765, 730);
    window.show();
    new quitAfterFirstPaint(window);
    return app.exec();
}
