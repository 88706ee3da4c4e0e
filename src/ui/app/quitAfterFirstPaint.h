#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

// For the start-up benchmark (MARLOVAN_QUIT_AFTER_FIRST_PAINT): ends the program once
// `window` has been painted the first time. The quit is queued, so the paint finishes.
class quitAfterFirstPaint : public QObject {
public:
    explicit quitAfterFirstPaint(QWidget& window) : QObject(&window) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool painted = false;
};
