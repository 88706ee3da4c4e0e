/*
 * Runs the main window and each registered preview dialog on an offscreen platform set up as one
 * 1366 x 768 screen scaled by 2, and checks that the layouts still fit. ensureScaledApplication
 * has to run before any application object exists, because the platform and scale variables only
 * take effect at startup, so the scaledScreen fixture calls it before uiTest::SetUp. The tests
 * check three things: every control can be scrolled fully into view, every dialog and its buttons
 * stay on the screen, Escape does what the close box does, and pictures are drawn for the device
 * pixel ratio.
 */
#include "uiTestSupport.h"

#include "ui/curvedialogs/curveDialogs.h"
#include "ui/curvedialogs/handleShiftDialog.h"
#include "ui/curvedialogs/singleAxisDialog.h"
#include "ui/devicedialogs/diagnosticDialogs.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/profiles/gameProfilesDialog.h"
#include "ui/settingsdialogs/featureDialogs.h"
#include "ui/settingsdialogs/modeDialogs.h"
#include "ui/widgets/dialogRegistry.h"
#include "ui/widgets/dialogScreenFit.h"
#include "ui/widgets/pixelBmpView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <set>

namespace {

// The program on a 1366 x 768 pixel screen at twice the scale: 683 x 384 of room.
void ensureScaledApplication() {
    // The folder is static so that it and the config file inside it outlive this call, since a
    // local QTemporaryDir would delete them on return.
    static QTemporaryDir configFolder;
    // Once an application exists the platform is already chosen and the variables below would
    // change nothing; the later asserts on a ratio of 2.0 and 683 x 384 show whether the scaled
    // setup is the one in effect.
    if (QCoreApplication::instance())
        return;
    const QString config = configFolder.filePath(QStringLiteral("screen.json"));
    QFile out(config);
    // ASSERT_TRUE in a void function only returns from this function, so a failure here still lets
    // ensureApplication be skipped.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1366, "height": 768,
                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    out.close();
    // The offscreen platform's configfile option reads its screen list from the JSON written
    // above.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    // A scale factor of 2 halves the logical room: 1366 / 2 = 683 wide and 768 / 2 = 384 high.
    qputenv("QT_SCALE_FACTOR", "2");
    ensureApplication();
}

class scaledScreen : public uiTest {
protected:
    void SetUp() override {
        ensureScaledApplication();
        uiTest::SetUp();
    }
};

TEST_F(scaledScreen, everyControlIsReachableByScrolling) {
    mainWindow& w = start();
    w.show();
    QApplication::processEvents();
    const QScreen* screen = w.screen();
    ASSERT_EQ(screen->devicePixelRatio(), 2.0);
    const QSize room = screen->availableGeometry().size();
    // 384 is well below 730, so a tall page cannot fit unscrolled and the scroll area really gets
    // tested.
    ASSERT_LT(room.height(), 730);
    EXPECT_LE(w.frameGeometry().width(), room.width());
    EXPECT_LE(w.frameGeometry().height(), room.height());

    QScrollArea* scroller = w.scrollArea();
    ASSERT_NE(scroller, nullptr);
    QWidget* viewport = scroller->viewport();
    mainWindowLayout& l = w.layout();
    int checked = 0;
    // Each tab page shows different controls, so visibility is read only after switching and
    // letting events settle.
    for (int page = 0; page < l.tab.tabControl->count(); ++page) {
        l.tab.tabControl->setCurrentIndex(page);
        QApplication::processEvents();
        QList<QWidget*> controls;
        for (QWidget* c : scroller->widget()->findChildren<QWidget*>())
            if (c->isVisible() && (qobject_cast<QAbstractButton*>(c) ||
                                   qobject_cast<QLineEdit*>(c) || qobject_cast<QSlider*>(c)))
                controls << c;
        for (QWidget* c : controls) {
            SCOPED_TRACE(c->objectName().toStdString() + " " +
                         (qobject_cast<QAbstractButton*>(c)
                              ? qobject_cast<QAbstractButton*>(c)->text().toStdString()
                              : std::string()));
            // The whole control (ensureWidgetVisible would settle for an edit's cursor).
            const QRect onContent(c->mapTo(scroller->widget(), QPoint(0, 0)), c->size());
            // The centre with margins of half the size plus one asks for the whole rectangle plus
            // one pixel on each side; for an 80 x 20 control at (100, 500), that is centre (140,
            // 510) with margins 41 and 11, so x 99 to 181 and y 499 to 521 are brought into view.
            scroller->ensureVisible(onContent.center().x(), onContent.center().y(),
                                    onContent.width() / 2 + 1, onContent.height() / 2 + 1);
            QApplication::processEvents();
            // The control is mapped again after scrolling, so its position reflects the new scroll
            // offsets.
            const QRect shown(c->mapTo(viewport, QPoint(0, 0)), c->size());
            EXPECT_TRUE(viewport->rect().contains(shown))
                << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height()
                << " viewport " << viewport->width() << "x" << viewport->height() << " scroll "
                << scroller->horizontalScrollBar()->value() << "/"
                << scroller->horizontalScrollBar()->maximum() << ","
                << scroller->verticalScrollBar()->value() << "/"
                << scroller->verticalScrollBar()->maximum() << " client "
                << scroller->widget()->width() << "x" << scroller->widget()->height() << " at "
                << c->mapTo(scroller->widget(), QPoint(0, 0)).y();
            ++checked;
        }
    }
    // This guards against the loop passing vacuously because no controls were found.
    EXPECT_GT(checked, 100);
}

TEST_F(scaledScreen, everyDialogKeepsItsButtonsOnTheScreenAndClosesWithEscape) {
    mainWindow& w = start();
    w.show();
    registerFeatureDialogs();
    registerCurveDialogs();
    registerDiagnosticDialogs();
    registerModeDialogs();
    registerGameProfilesPreview();
    const QRect room = w.screen()->availableGeometry();
    ASSERT_EQ(room.size(), QSize(683, 384));
    // Collects the template ids that were actually run, for the check after the loop.
    std::set<int> seen;
    for (const auto& p : dialogRegistry::previews()) {
        SCOPED_TRACE(std::to_string(p.templateId) + " " + p.name);
        std::unique_ptr<QDialog> d = p.make(&w);
        ASSERT_NE(d, nullptr);
        d->show();
        QApplication::processEvents();
        EXPECT_TRUE(room.contains(d->frameGeometry()))
            << d->frameGeometry().width() << "x" << d->frameGeometry().height();
        // Wide enough that the title bar shows the title whole.
        EXPECT_GE(d->width(), std::min(titleBarWidth(*d, d->windowTitle()), room.width()));
        auto* scroller = d->findChild<QScrollArea*>(QStringLiteral("dialogScroller"));
        for (QPushButton* b : d->findChildren<QPushButton*>()) {
            // Buttons hidden inside the dialog, for example on another tab, are not expected to be
            // reachable.
            if (!b->isVisibleTo(d.get()))
                continue;
            SCOPED_TRACE(b->text().toStdString());
            // Only dialogs with a scroll area named dialogScroller are scrolled; in any other
            // dialog, each button must already lie on the screen.
            if (scroller)
                scroller->ensureWidgetVisible(b, 0, 0);
            QApplication::processEvents();
            const QRect onScreen(b->mapToGlobal(QPoint(0, 0)), b->size());
            EXPECT_TRUE(room.contains(onScreen)) << onScreen.x() << "," << onScreen.y();
            if (scroller) {
                const QRect shown(b->mapTo(scroller->viewport(), QPoint(0, 0)), b->size());
                EXPECT_TRUE(scroller->viewport()->rect().contains(shown));
            }
        }
        // Escape means what the close box means.
        QTest::keyClick(d.get(), Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
        // A fresh instance closed through close() gives the reference result that the Escape
        // result is compared with.
        std::unique_ptr<QDialog> closed = p.make(&w);
        closed->show();
        QApplication::processEvents();
        closed->close();
        EXPECT_FALSE(closed->isVisible());
        EXPECT_EQ(d->result(), closed->result());
        seen.insert(p.templateId);
    }
    // The large ones among them.
    for (int id : {700, 1000, 1100, 1800, 1900, 2000, 2100})
        EXPECT_TRUE(seen.count(id)) << id;
}

TEST_F(scaledScreen, picturesAreDrawnSharpAtTwiceThePixels) {
    mainWindow& w = start();
    registerCurveDialogs();
    {
        handleShiftDialog d(&w);
        d.show();
        QApplication::processEvents();
        // Drawn for the screen's pixels, not enlarged from the dialog's.
        EXPECT_EQ(d.picture().devicePixelRatio(), 2.0);
        // 584 x 355 is the picture's size in dialog units, so at ratio 2 its pixels are 1168 x
        // 710.
        EXPECT_EQ(d.picture().size(), QSize(2 * 584, 2 * 355));
    }
    {
        singleAxisDialog d(&w);
        d.show();
        QApplication::processEvents();
        const QImage source = d.axisGraph->picture();
        const QImage shown = d.axisGraph->grab().toImage();
        // A grab at ratio 2 has twice the pixels of the source picture in each direction.
        ASSERT_EQ(shown.size(), source.size() * 2);
        // Every pixel of the graph is a clean 2 x 2 block of its own colour: no blur.
        std::set<QRgb> sourceColours;
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x)
                sourceColours.insert(source.pixel(x, y) | 0xFF000000u);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                ASSERT_EQ(shown.pixel(x, y) | 0xFF000000u, source.pixel(x / 2, y / 2) | 0xFF000000u)
                    << x << "," << y;
        // More than two colours keeps a blank or two-tone graph from passing trivially.
        EXPECT_GT(sourceColours.size(), 2u);
    }
}

} // namespace
