/*
 * Keeps every box made in a singly linked list headed by the static first, so find can look one up
 * by control id. create links a box once, the destructor unlinks it, and clearList forgets the
 * list without touching the boxes. updateValue copies the shown check into state and the
 * reference, and showReference goes the other way.
 */
#include "ui/widgets/settingsBoolCheckbox.h"

#include "ui/app/defaultFont.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/toolTips.h"
#include "ui/widgets/uniqueID.h"

#include <QCheckBox>

settingsBoolCheckbox* settingsBoolCheckbox::first = nullptr;

settingsBoolCheckbox::~settingsBoolCheckbox() {
    // Walking the address of each link lets the head and a middle box be unlinked by the same
    // assignment.
    for (settingsBoolCheckbox** link = &first; *link; link = &(*link)->next) {
        if (*link == this) {
            *link = next;
            break;
        }
    }
}

void settingsBoolCheckbox::create(QWidget* parent, const QString& caption, int x, int y, int width,
                                  const QString& tooltip) {
    id = uniqueID::getNew();
    // create can run again on a box already listed; pushing it a second time would point it back
    // into itself and make find loop.
    bool listed = false;
    for (settingsBoolCheckbox* box = first; box; box = box->next)
        listed = listed || box == this;
    if (!listed) {
        next = first;
        first = this;
    }
    window = new QCheckBox(caption, parent);
    setControlId(window, id);
    applyDefaultFont(window);
    window->setGeometry(x, y, widthForNewCaption(window, caption, width), 15);
    if (!tooltip.isEmpty())
        CreateToolTipForRect(window, tooltip);
    window->setChecked(false);
    state = false;
}

void settingsBoolCheckbox::updateValue() {
    if (!window)
        return;
    state = window->isChecked();
    if (reference)
        *reference = state;
}

void settingsBoolCheckbox::showReference() {
    if (reference)
        state = *reference;
    if (window)
        window->setChecked(state);
}

settingsBoolCheckbox* settingsBoolCheckbox::find(int wanted) {
    for (settingsBoolCheckbox* box = first; box; box = box->next)
        if (box->id == wanted)
            return box;
    return nullptr;
}

void settingsBoolCheckbox::clearList() {
    first = nullptr;
}
