#include "ui/app/screenshots.h"

#include "files/configFile.h"
#include "settings/settings.h"
#include "ui/app/qtDialogs.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/widgets/dialogRegistry.h"
#include "ui/widgets/dialogScreenFit.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>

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
    // View > Theme > Dark, as a user chooses it; the user's own configuration file is
    // neither read nor changed by the pictures.
    {
        const std::string keptConfig = configFile::configFilePath;
        const configFile::theme keptTheme = configFile::windowTheme;
        QTemporaryDir scratch;
        configFile::configFilePath = scratch.filePath(QStringLiteral("config")).toStdString();
        window.menuAction(menuId::themeDark)->trigger();
        QApplication::processEvents();
        save(window.grab(), "7-mode-a-axes-dark.png");
        if (auto* menu = window.findChild<QMenu*>(QStringLiteral("themeMenu"))) {
            menu->adjustSize();
            save(menu->grab(), "7-view-theme-menu-dark.png");
        }
        window
            .menuAction(keptTheme == configFile::theme::dark    ? menuId::themeDark
                        : keptTheme == configFile::theme::light ? menuId::themeLight
                                                                : menuId::themeSystem)
            ->trigger();
        configFile::configFilePath = keptConfig;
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
    // The axis dialog on a 1366 x 768 screen at twice the scale (683 x 384 of room, less
    // a title bar): fitted as on such a screen, scrolled to its buttons.
    {
        const QSize screen(683, 384);
        constexpr int titleBar = 24;
        std::unique_ptr<QDialog> dialog;
        for (const auto& p : dialogRegistry::previews())
            if (p.templateId == dialogRegistry::singleAxisDialog)
                dialog = p.make(&window);
        if (dialog) {
            dialog->show();
            // After showing, which fits it to the screen the pictures are made on.
            fitDialogToRoom(*dialog, screen - QSize(0, titleBar));
            QApplication::processEvents();
            if (auto* scroller = dialog->findChild<QScrollArea*>(QStringLiteral("dialogScroller")))
                if (auto* setClose = dialog->findChild<QWidget*>(QStringLiteral("setClose")))
                    scroller->ensureWidgetVisible(setClose);
            QApplication::processEvents();
            QPixmap shot(screen * 2);
            shot.setDevicePixelRatio(2);
            shot.fill(QColor(70, 90, 110));
            {
                QPainter p(&shot);
                const QRect frame((screen.width() - dialog->width()) / 2, 0, dialog->width(),
                                  titleBar + dialog->height());
                p.fillRect(frame, dialog->palette().color(QPalette::Highlight));
                p.setPen(dialog->palette().color(QPalette::HighlightedText));
                p.drawText(frame.adjusted(8, 0, -8, 0).topLeft() + QPoint(0, 17),
                           dialog->windowTitle() + QStringLiteral("  \u2715"));
                p.end();
                dialog->render(&shot, QPoint(frame.x(), titleBar));
            }
            save(shot, "9-axis-dialog-2x-1366x768.png");
            dialog->hide();
        }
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
    // Help > Troubleshooting, where the window sends a user without a joystick.
    window.menuAction(menuId::troubleshooting)->trigger();
    if (auto* view = window.findChild<QDialog*>(QStringLiteral("troubleshooting"))) {
        QApplication::processEvents();
        save(view->grab(), "dialog-troubleshooting.png");
        view->hide();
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
