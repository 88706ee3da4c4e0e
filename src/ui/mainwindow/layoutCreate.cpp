/*
 * Builds the main window's controls: a row of send, receive, reset and dialog buttons at the top,
 * then a tab control whose pages are filled only when they are first shown. create records the
 * window and its size, makes the top controls and the tabs, and then builds the selected page.
 * Later builds come through the tab control's currentChanged signal or through tab.showing, and
 * tab.built stops any page from being built twice. Even page indexes hold the axis settings of
 * mode i/2 and odd indexes hold the rest of that mode, which matches pageOf. Once a page is built,
 * its groups are refreshed from the settings and the enabling rules are applied again.
 */
#include "ui/mainwindow/mainWindowLayout.h"

#include "settings/modifySetting.h"
#include "settings/settings.h"
#include "ui/app/defaultFont.h"
#include "ui/mainwindow/toolTipText.h"
#include "ui/widgets/toolTips.h"
#include "ui/widgets/uniqueID.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

mainWindowLayout* winLayout = nullptr;

// Lower and upper bounds for the numeric settings. For example, sensitivity runs from 0.1 to 10,
// curvature from 1 to 4, and the variable deadzone stops at 0.75 while the base deadzone reaches
// 1.
mainWindowLayout::mainWindowLayout()
    : sensitivityMinimum(0.1f), sensitivityMaximum(10.0f), smoothingMinimum(0.0f),
      smoothingMaximum(10.0f), baseDeadzoneMinimum(0.0f), baseDeadzoneMaximum(1.0f),
      variableDeadzoneMinimum(0.0f), variableDeadzoneMaximum(0.75f), curvatureMinimum(1.0f),
      curvatureMaximum(4.0f), asymmetryMinimum(0.2f), asymmetryMaximum(5.0f) {}

// Mode 0 is allowed every group, whatever its number. Any other mode is allowed a group only when
// the index is within 0..groupCount-1 and modeUseConstant marks it, so an out-of-range group is
// refused for those modes.
bool mainWindowLayout::allowed(int mode, int group) {
    return mode == 0 || (group >= 0 && group < modifySetting::groupCount &&
                         modifySetting::modeUseConstant[group]);
}

void mainWindowLayout::create(QWidget* window) {
    mainWindow = window;
    clientWidth = window->width();
    clientHeight = window->height();
    createTopControls();
    createTabs();
    // Only the page the tab control reports as selected is built now; the others wait for
    // currentChanged.
    buildPage(tab.selected());
}

// Groups up to axisCurvatureGroup go on the mode's axis page and later groups go on its other
// page. For example, mode 1 gives page 2 for axis groups and page 3 for the rest.
int mainWindowLayout::pageOf(int mode, int group) {
    return 2 * mode + (group <= modifySetting::axisCurvatureGroup ? 0 : 1);
}

void mainWindowLayout::buildPage(int i) {
    // An out-of-range index, such as the -1 that QTabWidget sends when it has no current page, is
    // ignored, and so is a page that is already built.
    if (i < 0 || i >= tabs::pageCount || tab.built[i])
        return;
    // The flag is set before the controls are made because the refreshGroup loop below skips pages
    // not marked as built, and updateModeConstantDisabling reads the same flag.
    tab.built[i] = true;
    QWidget* page = tab.pageWindows[i];
    // Controls made on a page already on screen would stay hidden; made while it is
    // hidden, they show with it.
    const bool onScreen = page->isVisible();
    if (onScreen)
        page->hide();
    // Page 5, for example, is mode 2's non-axis page.
    const int m = i / 2;
    if (i % 2 == 0)
        createAxisTabAreaControls(m);
    else
        createOtherTabAreaControls(m);
    fitGroupBoxes(page);
    // Showing the settings only: nothing is written to them here.
    for (int g = 0; g < modifySetting::groupCount; ++g)
        if (pageOf(m, g) == i)
            refreshGroup(m, g);
    // Enabling comes last because it reads both the settings just shown and the controls that now
    // exist on this page.
    updateCheckBoxEffects();
    updateModeConstantDisabling();
    if (onScreen)
        page->show();
}

void mainWindowLayout::createTopControls() {
    QWidget* w = mainWindow;
    // The frame spans x 10 to 380 and encloses Send, the progress bar, Receive and Reset, which
    // end at x 370.
    sendReceiveGroup.create(w, QString(), 10, 0, 370, 50);

    sendButton.create(w, QStringLiteral("Send"), 20, 15, 50, true, 0,
                      QStringLiteral("Sends all settings to the connected joystick."));
    progressBar = new QProgressBar(w);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setGeometry(80, 20, 80, 15);
    // A plain 0–100 bar with no text, starting empty.
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    receiveButton.create(w, QStringLiteral("Receive"), 170, 15, 60, true, 0,
                         QStringLiteral("Retrieves all settings from the connected joystick."));
    resetButton.create(w, QStringLiteral("Reset to Defaults"), 270, 15, 100, true, 0,
                       QStringLiteral("Returns all settings options to defaults."));

    diagnosticOptionsButton.create(w, QStringLiteral("Diagnostic Options"), 628, 13, 110, true, 0,
                                   QString::fromUtf8(toolTipText::diagnosticOptionsButton));
    usingDiagnosticsId = uniqueID::getNew();
    usingDiagnosticsWindow = new QCheckBox(QStringLiteral("Using Diagnostics"), w);
    setControlId(usingDiagnosticsWindow, usingDiagnosticsId);
    applyDefaultFont(usingDiagnosticsWindow);
    usingDiagnosticsWindow->setGeometry(627, 42, widthForCaption(usingDiagnosticsWindow, 110), 15);
    // Only an indicator of the joystick's diagnostic modes.
    usingDiagnosticsWindow->setEnabled(false);

    outputDisplayButton.create(w, QStringLiteral("Output Display"), 522, 13, 93, true, 0);

    disableKnobs.create(w, QStringLiteral("Disable Knobs (Requires Reset)"), 295, 70, 200,
                        QString::fromUtf8(toolTipText::disableKnobsCheck));
    // The checkbox shows and stores the global settings::knobsDisabled rather than a per-mode
    // value.
    disableKnobs.reference = &settings::knobsDisabled;

    ledSettingsButton.create(w, QStringLiteral("LED Settings"), 150, 65, 95, true, 0,
                             QStringLiteral("Opens settings for changing the function of the "
                                            "mode LEDs located at the top of the handle."));
    modeSettingsButton.create(w, QStringLiteral("Mode Settings"), 30, 65, 95, true, 0,
                              QString::fromUtf8(toolTipText::modeSettingsButton));
}

void mainWindowLayout::createTabs() {
    tab.controlId = uniqueID::getNew();
    tab.tabControl = new QTabWidget(mainWindow);
    setControlId(tab.tabControl, tab.controlId);
    applyDefaultFont(tab.tabControl);
    // The tab control sits at y 107, below the buttons at y 65 and the checkbox at y 70.
    tab.tabControl->setGeometry(30, 107, 700, 560);
    tab.tabControl->setUsesScrollButtons(false);
    for (int i = 0; i < tabs::pageCount; ++i) {
        // Pages are created without a parent; addTab reparents them into the tab control, which
        // then owns them.
        auto* page = new QWidget();
        page->setObjectName(QStringLiteral("tabPage") + QString::number(i));
        applyDefaultFont(page);
        tab.pageWindows[i] = page;
        tab.tabControl->addTab(page, QString::fromLatin1(tabs::names[i]));
    }
    // The signal is connected only after the pages are added and index 0 is chosen, so these calls
    // build no page; create builds the first page itself.
    tab.tabControl->setCurrentIndex(0);
    // tab.showing gives the tabs object the same build call that the currentChanged signal uses.
    tab.showing = [this](int page) { buildPage(page); };
    QObject::connect(tab.tabControl, &QTabWidget::currentChanged, tab.tabControl,
                     [this](int page) { buildPage(page); });
}
