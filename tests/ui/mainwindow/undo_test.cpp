#include "uiTestSupport.h"

#include "files/file.h"
#include "settings/settings.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/widgets/dialogRegistry.h"
#include "ui/widgets/settingsLineEdit.h"

#include <QAction>
#include <QPushButton>

namespace {

using platform::dialogs::button;

class undo : public uiTest {
protected:
    QAction* action(mainWindow& w, const char* name) {
        return child<QAction>(w, QString::fromLatin1(name));
    }
    void type(mainWindow& w, const char* text) {
        settingsEdit& e = w.layout().axisSensitivity[0][0];
        e.window->setText(text);
        emit e.window->focusLost();
        w.SetWindowTitle();
    }
    float sensitivity() const { return settings::modes[0].axes[0].sensitivity.value; }
};

TEST_F(undo, editsResetAndOpenAreUndoneAndRedoneAndTheTitleFollows) {
    const std::string path = tempPath("kept.jxc");
    writeSettingsFile(path, 2.0f);
    mainWindow& w = start("\"" + path + "\"");
    QAction* undoAction = action(w, "undo");
    QAction* redoAction = action(w, "redo");
    ASSERT_TRUE(undoAction && redoAction);
    EXPECT_FALSE(undoAction->isEnabled());
    EXPECT_EQ(undoAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_TRUE(redoAction->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Y)));
    EXPECT_TRUE(redoAction->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));

    type(w, "6.5");
    EXPECT_EQ(undoAction->text(), "&Undo Axis Sensitivity");
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings [kept.jxc*] - Not Connected");

    // Reset to Defaults after the save question (Discard).
    script.answer(button::discard);
    w.layout().resetButton.window->click();
    EXPECT_EQ(sensitivity(), 1.0f);
    EXPECT_EQ(undoAction->text(), "&Undo Reset to Defaults");

    undoAction->trigger();
    EXPECT_EQ(sensitivity(), 6.5f);
    EXPECT_EQ(w.layout().axisSensitivity[0][0].window->text(), "6.5");
    undoAction->trigger();
    EXPECT_EQ(sensitivity(), 2.0f);
    // Back where the file is: no '*'.
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings [kept.jxc] - Not Connected");
    EXPECT_FALSE(undoAction->isEnabled());

    redoAction->trigger();
    EXPECT_EQ(sensitivity(), 6.5f);
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings [kept.jxc*] - Not Connected");
    EXPECT_EQ(redoAction->text(), "&Redo Reset to Defaults");
    redoAction->trigger();
    EXPECT_EQ(sensitivity(), 1.0f);

    // An Open is a step: undoing it brings back what was there before.
    const std::string other = tempPath("other.jxc");
    writeSettingsFile(other, 3.0f);
    script.answer(button::discard).choose(other);
    w.command(menuId::fileOpen);
    EXPECT_EQ(sensitivity(), 3.0f);
    EXPECT_EQ(undoAction->text(), "&Undo Open");
    undoAction->trigger();
    EXPECT_EQ(sensitivity(), 1.0f);
}

TEST_F(undo, aDialogsSetCloseIsOneStep) {
    mainWindow& w = start();
    int runs = 0;
    // A settings dialog stood in for by its effect: what Set/Close stores.
    dialogRegistry::add(dialogRegistry::autofireDialog, [&runs](QWidget*) {
        ++runs;
        settings::modes[0].autofire.enabled = true;
        settings::modes[0].autofire.period = 42;
        return 1;
    });
    dialogRegistry::run(dialogRegistry::autofireDialog, &w);
    ASSERT_EQ(runs, 1);
    QAction* undoAction = action(w, "undo");
    EXPECT_EQ(undoAction->text(), "&Undo Autofire");
    undoAction->trigger();
    EXPECT_FALSE(settings::modes[0].autofire.enabled);
    EXPECT_EQ(settings::modes[0].autofire.period, 10);
    EXPECT_FALSE(file::hasUnsavedChanges());
    // A dialog closed without a change is no step.
    dialogRegistry::add(dialogRegistry::autofireDialog, [](QWidget*) { return 2; });
    dialogRegistry::run(dialogRegistry::autofireDialog, &w);
    EXPECT_EQ(action(w, "redo")->text(), "&Redo Autofire");
}

} // namespace
