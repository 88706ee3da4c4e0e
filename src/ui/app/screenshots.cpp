#include "ui/app/screenshots.h"

#include "settings/settings.h"
#include "ui/app/darkPalette.h"
#include "ui/app/qtDialogs.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/widgets/dialogRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QTabWidget>

QStringList saveScreenshots(mainWindow& window, const QString& directory) {
    static const char* const fileNames[tabs::pageCount] = {
        "1-mode-a-axes.png",  "2-mode-a-other.png", "3-mode-b-axes.png",
        "4-mode-b-other.png", "5-mode-c-axes.png",  "6-mode-c-other.png",
    };
    QStringList written;
    if (!QDir().mkpath(directory))
        return written;
    settings::numModes = 3;
    window.layout().setAllValuesFromSettings();
    // The whole window, whatever the screen the pictures are made on.
    window.show();
    window.fitTo(QSize(mainWindow::fullWidth, mainWindow::fullHeight));
    for (int i = 0; i < tabs::pageCount; ++i) {
        window.layout().tab.tabControl->setCurrentIndex(i);
        QApplication::processEvents();
        const QString path = QDir(directory).filePath(QString::fromLatin1(fileNames[i]));
        if (window.grab().save(path, "PNG"))
            written << path;
    }
    window.layout().tab.tabControl->setCurrentIndex(0);
    QApplication::processEvents();
    const auto save = [&](const QPixmap& picture, const char* name) {
        const QString path = QDir(directory).filePath(QString::fromLatin1(name));
        if (picture.save(path, "PNG"))
            written << path;
    };
    // On a dark desktop theme.
    {
        const QPalette kept = QApplication::palette();
        QApplication::setPalette(darkPalette());
        QApplication::processEvents();
        save(window.grab(), "7-mode-a-axes-dark.png");
        QApplication::setPalette(kept);
        QApplication::processEvents();
    }
    // On a screen of twice the pixels.
    {
        QPixmap doubled(window.size() * 2);
        doubled.setDevicePixelRatio(2);
        doubled.fill(window.palette().color(QPalette::Window));
        window.render(&doubled);
        save(doubled, "8-mode-a-axes-2x.png");
    }
    // The question before unsaved settings are replaced.
    {
        const std::unique_ptr<QMessageBox> box =
            makeMessageBox("Save changes to Untitled?", "Unsaved Changes",
                           platform::dialogs::buttons::saveDiscardCancel, &window);
        box->show();
        QApplication::processEvents();
        save(box->grab(), "dialog-unsaved-changes.png");
        box->hide();
    }
    // Every dialog of this build, as it looks on opening from mode A, where nothing is
    // held to another mode.
    for (const auto& p : dialogRegistry::previews()) {
        std::unique_ptr<QDialog> dialog = p.make(&window);
        if (!dialog)
            continue;
        dialog->show();
        QApplication::processEvents();
        const QString path = QDir(directory).filePath(
            QStringLiteral("dialog-%1-%2.png").arg(p.templateId).arg(QString::fromLatin1(p.name)));
        if (dialog->grab().save(path, "PNG"))
            written << path;
        dialog->hide();
    }
    return written;
}
