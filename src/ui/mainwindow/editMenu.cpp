/*
 * Adds an Edit menu whose Undo and Redo act on the steps history. startSteps hooks the layout's
 * edited callback and dialogRegistry's afterRun, so each settings edit and each dialog run records
 * a named checkpoint; updateUndoActions then writes those names into the menu items. After an undo
 * or redo the controls, enabling and title are all reloaded from settings.
 */
#include "ui/mainwindow/mainWindow.h"

#include "settings/modifySetting.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/widgets/dialogRegistry.h"

#include <QAction>
#include <QMenuBar>

namespace {

// "X sensitivity": an axis edit named by the axis it changed, as the axis pages show
// them; any other edit by its group.
std::string editName(int group, int axis) {
    namespace ms = modifySetting;
    // Indexed by axis 0 to 5.
    static const char* const axes[6] = {"X", "Y", "Z", "Pitch", "Roll", "Yaw"};
    const char* value = nullptr;
    switch (group) {
    case ms::axisDisabledGroup:
        value = "disabled";
        break;
    case ms::axisInvertedGroup:
        value = "inverted";
        break;
    case ms::axisSensitivityGroup:
        value = "sensitivity";
        break;
    case ms::axisAsymmetryGroup:
        value = "asymmetry scaling";
        break;
    case ms::axisBaseDeadzoneGroup:
        value = "base deadzone";
        break;
    case ms::axisVariableDeadzoneGroup:
        value = "variable deadzone";
        break;
    case ms::axisCurvatureGroup:
        value = "curvature";
        break;
    default:
        break;
    }
    // For the curvature group and axis 2 this gives "Z curvature"; a negative axis or any other
    // group falls back to groupName.
    if (!value || axis < 0 || axis >= 6)
        return mainWindowLayout::groupName(group);
    return std::string(axes[axis]) + ' ' + value;
}

} // namespace

void mainWindow::addEditMenu() {
    // Between File and Config.
    QMenuBar* bar = menuBar();
    const QList<QAction*> menus = bar->actions();
    auto* edit = new QMenu(QStringLiteral("&Edit"), bar);
    edit->setObjectName(QStringLiteral("editMenu"));
    // Inserted before the second menu; with fewer than two menus, a null position adds it at the
    // end.
    bar->insertMenu(menus.size() > 1 ? menus[1] : nullptr, edit);
    undoAction = edit->addAction(QStringLiteral("&Undo"));
    undoAction->setObjectName(QStringLiteral("undo"));
    undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction = edit->addAction(QStringLiteral("&Redo"));
    redoAction->setObjectName(QStringLiteral("redo"));
    // Both Ctrl+Shift+Z and Ctrl+Y redo.
    redoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(undoAction, &QAction::triggered, this, &mainWindow::undoStep);
    connect(redoAction, &QAction::triggered, this, &mainWindow::redoStep);
    updateUndoActions();
}

void mainWindow::startSteps() {
    windowLayout->edited = [this](int group, bool merge) {
        // The merge flag is passed through to checkpoint unchanged.
        stepDone(editName(group, steps.changedAxis()), merge);
    };
    // Each dialog run becomes one step named by the name afterRun receives.
    dialogRegistry::afterRun = [this](const std::string& name) { stepDone(name); };
    // Undo goes back no further than the settings the window started with.
    steps.reset();
    updateUndoActions();
}

void mainWindow::stepDone(const std::string& name, bool merge) {
    steps.checkpoint(name, merge);
    updateUndoActions();
}

void mainWindow::updateUndoActions() {
    if (!undoAction)
        return;
    // The labels read, for example, "Undo X sensitivity" while a step is available and plain
    // "Undo" otherwise.
    undoAction->setEnabled(steps.canUndo());
    undoAction->setText(steps.canUndo()
                            ? QStringLiteral("&Undo ") + QString::fromStdString(steps.undoName())
                            : QStringLiteral("&Undo"));
    redoAction->setEnabled(steps.canRedo());
    redoAction->setText(steps.canRedo()
                            ? QStringLiteral("&Redo ") + QString::fromStdString(steps.redoName())
                            : QStringLiteral("&Redo"));
}

void mainWindow::undoStep() {
    // A value being typed is a step of its own, taken first.
    takeFocusAway();
    // With nothing to undo, nothing is reloaded.
    if (!steps.undo())
        return;
    windowLayout->setAllValuesFromSettings();
    updateEnabling();
    SetWindowTitle();
    updateUndoActions();
}

void mainWindow::redoStep() {
    takeFocusAway();
    if (!steps.redo())
        return;
    windowLayout->setAllValuesFromSettings();
    updateEnabling();
    SetWindowTitle();
    updateUndoActions();
}
