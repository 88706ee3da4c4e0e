/*
 * Provides the base of the per-feature settings dialogs: a fixed-size window measured in dialog
 * units, helpers that place controls with numeric ids as object names, and the Set/Close path. A
 * subclass builds its controls in its constructor and calls applyTemplateFont last, which sets
 * fonts and then widens and realigns captions. setClose validates the edits, calls the subclass's
 * store, copies its group to the held modes, refreshes the owner and closes. Edits registered
 * through addEdit also store when they lose the focus. The ended flag lets done run once and keeps
 * focus-loss handlers from storing after the dialog ends.
 */
#include "ui/settingsdialogs/featureDialogBase.h"

#include "settings/modifySetting.h"
#include "ui/app/defaultFont.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/dialogScreenFit.h"
#include "ui/widgets/dialogUnits.h"
#include "ui/widgets/joystickButtonLabels.h"
#include "ui/widgets/settingsEdit.h"
#include "ui/widgets/settingsLineEdit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <map>

namespace du = dialogUnits;

featureDialogBase::featureDialogBase(QWidget* owner, int templateId, const QString& caption,
                                     int widthUnits, int heightUnits)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      dialogTemplate(templateId) {
    // applyTemplateFont finds the controls by the ids that follow this one.
    setObjectName(QString::number(templateId));
    setWindowTitle(caption);
    setFixedSize(du::x(widthUnits), du::y(heightUnits));
}

settings::mode& featureDialogBase::editedMode() {
    return settings::modes[editedModeIndex()];
}

// An active mode past the last mode selects the last one.
int featureDialogBase::editedModeIndex() {
    return std::min<int>(settings::activeMode, settings::modeCount - 1);
}

void featureDialogBase::showIndex(QComboBox* dropDown, int value) {
    // Values out of range, negatives included, leave no entry selected.
    dropDown->setCurrentIndex(value >= 0 && value < dropDown->count() ? value : -1);
}

// With no selection the value is left unchanged, so showIndex's -1 returns without altering the
// setting.
void featureDialogBase::storeIndex(const QComboBox* dropDown, std::uint8_t& value) {
    if (dropDown->currentIndex() >= 0)
        value = static_cast<std::uint8_t>(dropDown->currentIndex());
}

// Index 0 stores false and any other index stores true.
void featureDialogBase::storeIndex(const QComboBox* dropDown, bool& value) {
    if (dropDown->currentIndex() >= 0)
        value = dropDown->currentIndex() != 0;
}

QLabel* featureDialogBase::addLabel(int id, const QString& text, int x, int y, int width,
                                    int height) {
    auto* label = new QLabel(text, this);
    setControlId(label, id);
    label->setGeometry(du::rect(x, y, width, height));
    return label;
}

QComboBox* featureDialogBase::addDropDown(int id, const QStringList& entries, int x, int y,
                                          int width) {
    auto* dropDown = new QComboBox(this);
    setControlId(dropDown, id);
    dropDown->addItems(entries);
    // The list shows at most 16 entries before it scrolls; shorter lists show all of them.
    dropDown->setMaxVisibleItems(std::min<int>(static_cast<int>(entries.size()), 16));
    // The list may be wider than the box, so long button names are read whole.
    dropDown->view()->setMinimumWidth(dropDown->view()->sizeHintForColumn(0) + 24);
    const QRect place = du::rect(x, y, width, 12);
    // The box is at least its natural height, because 12 units may be shorter than the font needs.
    dropDown->setGeometry(place.x(), place.y(), place.width(),
                          std::max(place.height(), dropDown->sizeHint().height()));
    return dropDown;
}

QComboBox* featureDialogBase::addButtonDropDown(int id, int x, int y, int width) {
    QStringList names;
    for (const char* name : joystickButtonLabels)
        names << QString::fromLatin1(name);
    return addDropDown(id, names, x, y, width);
}

QCheckBox* featureDialogBase::addCheckBox(int id, const QString& caption, int x, int y, int width,
                                          int height) {
    auto* box = new QCheckBox(caption, this);
    setControlId(box, id);
    box->setGeometry(du::rect(x, y, width, height));
    return box;
}

QGroupBox* featureDialogBase::addGroup(int id, const QString& caption, int x, int y, int width,
                                       int height) {
    auto* group = new QGroupBox(caption, this);
    setControlId(group, id);
    group->setGeometry(du::rect(x, y, width, height));
    // Drawn behind the controls inside it, which are its siblings.
    group->lower();
    return group;
}

QPushButton* featureDialogBase::addButton(int id, const QString& caption, int x, int y, int width,
                                          std::function<void()> clicked) {
    // Buttons are 14 units high.
    auto* b = templateButton(this, caption, id, du::rect(x, y, width, 14));
    connect(b, &QPushButton::clicked, this, std::move(clicked));
    return b;
}

QPushButton* featureDialogBase::addSetClose(int id, int x, int y, int width) {
    return addButton(id, QStringLiteral("Set/Close"), x, y, width, [this] { setClose(); });
}

// X, Y and Z go in the first row and Pitch, Roll and Yaw in the second, 32 units apart across and
// 12 down.
void featureDialogBase::addAxisBoxes(int firstId, int x, int y, QCheckBox* (&boxes)[6]) {
    static const char* const names[6] = {"X", "Y", "Z", "Pitch", "Roll", "Yaw"};
    for (int a = 0; a < 6; ++a)
        boxes[a] = addCheckBox(firstId + a, QString::fromLatin1(names[a]), x + 32 * (a % 3),
                               y + 12 * (a / 3), 30);
}

// Bit a is shown in box a.
void featureDialogBase::showAxisBits(QCheckBox* const (&boxes)[6], std::uint8_t bits) {
    for (int a = 0; a < 6; ++a)
        boxes[a]->setChecked((bits >> a) & 1u);
}

std::uint8_t featureDialogBase::axisBits(const QCheckBox* const (&boxes)[6]) {
    std::uint8_t bits = 0;
    for (int a = 0; a < 6; ++a)
        if (boxes[a]->isChecked())
            bits = static_cast<std::uint8_t>(bits | (1u << a));
    return bits;
}

void featureDialogBase::addEdit(settingsEdit& edit) {
    // Kept so that setClose can validate every edit.
    edits.push_back(&edit);
    settingsEdit* e = &edit;
    // After the dialog has ended, the box losing the focus as it goes stores nothing.
    // What it stores is copied to the modes that follow mode A at once: the dialog may
    // still be left by its close box.
    connect(edit.window, &settingsLineEdit::focusLost, this, [this, e] {
        if (ended)
            return;
        e->validate();
        copyHeldGroup();
    });
}

void featureDialogBase::applyTemplateFont() {
    // Walks ids upward from the template id + 1 and stops at the first one missing, so only
    // controls with consecutive ids get the font here.
    for (int id = dialogTemplate + 1;; ++id) {
        auto* control = findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
        if (!control)
            break;
        applyDefaultFont(control);
    }
    // Runs after the fonts are set so that the size hints reflect them.
    fitCaptions();
}

void featureDialogBase::fitCaptions() {
    // Labels and drop-downs are widened to their size hints but never narrowed.
    const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    std::vector<QLabel*> labels;
    for (QWidget* w : children) {
        if (auto* label = qobject_cast<QLabel*>(w)) {
            labels.push_back(label);
            label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
        } else if (auto* dropDown = qobject_cast<QComboBox*>(w)) {
            dropDown->resize(std::max(dropDown->width(), dropDown->sizeHint().width()),
                             dropDown->height());
        }
    }
    // A caption that grew past the left edge moves everything right.
    int left = 4;
    // Example: if the leftmost control is at x -2, left is -2 and everything moves 6 right, so it
    // starts at 4; with every control at 4 or more, nothing moves.
    for (QWidget* w : children)
        left = std::min(left, w->x());
    for (QWidget* w : children)
        w->move(w->x() + 4 - left, w->y());
    // A control beside a caption moves right until the caption's text ends before it; a
    // column of controls (the same left edge) moves as one.
    std::map<int, int> columnShift;
    // Only controls other than labels and group boxes are moved.
    for (QWidget* w : children) {
        if (qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w))
            continue;
        for (QLabel* label : labels) {
            // Two widgets share a row when their vertical extents overlap; only labels left of the
            // control count.
            const bool sameRow =
                label->y() < w->geometry().bottom() && w->y() < label->geometry().bottom();
            if (!sameRow || label->x() >= w->x())
                continue;
            // Example: a label at x 10 whose text is 50 wide, beside a control at 62, gives 10 +
            // 50 + 6 - 62 = 4, and the control moves 4 right; a result of zero or less means it is
            // already clear.
            const int needed = label->x() + label->sizeHint().width() + 6 - w->x();
            // Keyed by the left edge, so every control at that x gets the largest shift any one of
            // them needs.
            columnShift[w->x()] = std::max(columnShift[w->x()], needed);
        }
    }
    for (QWidget* w : children)
        if (const auto it = columnShift.find(w->x()); it != columnShift.end() && it->second > 0 &&
                                                      !qobject_cast<QLabel*>(w) &&
                                                      !qobject_cast<QGroupBox*>(w))
            w->move(w->x() + it->second, w->y());
    // The dialog only grows, keeping 8 pixels beyond the right and bottom of every control.
    QSize needed = size();
    for (QWidget* w : children)
        needed = needed.expandedTo(QSize(w->geometry().right() + 8, w->geometry().bottom() + 8));
    setFixedSize(needed);
}

void featureDialogBase::setClose() {
    // Once the dialog has ended, Set/Close does nothing.
    if (ended)
        return;
    // A value being typed is checked before it is stored.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // Every registered edit is validated, not only the focused one.
    for (settingsEdit* e : edits)
        e->validate();
    // The subclass stores first, so the copy to the held modes and the owner's refresh both see
    // the new values.
    store();
    copyHeldGroup();
    refreshOwner();
    done(1);
}

void featureDialogBase::copyHeldGroup() {
    // A negative group copies nothing.
    if (const int g = group(); g >= 0) {
        // Goes through the main window's layout when there is one, and otherwise straight to
        // modifySetting.
        if (winLayout)
            winLayout->updateSettingFromModeConstants(true, g);
        else
            modifySetting::updateSettingFromModeConstants(true, g);
    }
}

void featureDialogBase::done(int result) {
    if (ended)
        return;
    // Set before QDialog::done, so a box losing the focus while the dialog closes already finds
    // the dialog ended.
    ended = true;
    QDialog::done(result);
}

void featureDialogBase::closeEvent(QCloseEvent* event) {
    // The close box ends with 2 and calls no store; values already stored by edits on losing the
    // focus stay.
    done(2);
    event->accept();
}

void featureDialogBase::showEvent(QShowEvent* event) {
    // Fits the dialog to the screen on each showing, before Qt's own handling.
    fitDialogToScreen(*this);
    QDialog::showEvent(event);
}
