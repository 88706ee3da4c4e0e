#include "uiTestSupport.h"

#include "files/configFile.h"
#include "files/file.h"
#include "files/recentFiles.h"
#include "settings/settings.h"
#include "settings/settingsParser.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/mainwindow/mainWindowLayout.h"
#include "ui/widgets/settingsLineEdit.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <fstream>
#include <random>

namespace {

using platform::dialogs::button;
using platform::dialogs::buttons;

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

class unsavedChanges : public uiTest {
protected:
    // An edit as the user makes it: typed into mode A's X sensitivity, then left.
    void edit(mainWindow& w, const char* text) {
        settingsEdit& e = w.layout().axisSensitivity[0][0];
        e.window->setText(text);
        emit e.window->focusLost();
        w.SetWindowTitle();
    }
    static const char* const saveQuestionCaption;
};

const char* const unsavedChanges::saveQuestionCaption = "Unsaved Changes";

TEST_F(unsavedChanges, quitWithChangesAsksAndEachAnswerDoesWhatItSays) {
    const std::string path = tempPath("kept.jxc");
    writeSettingsFile(path, 2.0f);
    mainWindow& w = start("\"" + path + "\"");
    w.show();
    edit(w, "6.5");
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings [kept.jxc*] - Not Connected");

    // Cancel: the window stays, with the edit.
    script.answer(button::cancel);
    w.command(menuId::fileQuit);
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].text, "Save changes to kept.jxc?");
    EXPECT_EQ(script.boxes()[0].caption, saveQuestionCaption);
    EXPECT_EQ(script.boxes()[0].choice, buttons::saveDiscardCancel);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 6.5f);

    // The close box asks the same.
    script.answer(button::cancel);
    w.close();
    EXPECT_EQ(script.boxes().size(), 2u);
    EXPECT_TRUE(w.isVisible());

    // Save: the file holds the edit, and the window goes.
    script.answer(button::save);
    w.command(menuId::acceleratorQuit);
    EXPECT_FALSE(w.isVisible());
    settings::init();
    file::active = path;
    ASSERT_TRUE(file::openCurrentFile());
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 6.5f);
}

TEST_F(unsavedChanges, discardQuitsWithoutWriting) {
    const std::string path = tempPath("kept.jxc");
    writeSettingsFile(path, 2.0f);
    mainWindow& w = start("\"" + path + "\"");
    w.show();
    edit(w, "6.5");
    script.answer(button::discard);
    w.command(menuId::fileQuit);
    EXPECT_FALSE(w.isVisible());
    settings::init();
    file::active = path;
    ASSERT_TRUE(file::openCurrentFile());
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 2.0f);
}

TEST_F(unsavedChanges, aSaveThatDoesNotHappenKeepsTheWindow) {
    mainWindow& w = start();
    w.show();
    edit(w, "6.5");
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings* - Not Connected");
    // Save without a current file asks for a name; cancelling that is no save.
    script.answer(button::save).choose(std::nullopt);
    w.command(menuId::fileQuit);
    EXPECT_EQ(script.boxes()[0].text, "Save changes to Untitled?");
    ASSERT_EQ(script.fileDialogs().size(), 1u);
    EXPECT_TRUE(script.fileDialogs()[0].save);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(unsavedChanges, noQuestionWithoutChanges) {
    const std::string path = tempPath("kept.jxc");
    writeSettingsFile(path, 2.0f);
    mainWindow& w = start("\"" + path + "\"");
    w.show();
    // An edit taken back is no change: the blocks are compared, not flags.
    edit(w, "6.5");
    edit(w, "2");
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings [kept.jxc] - Not Connected");
    w.command(menuId::fileQuit);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(script.boxes().empty());
}

TEST_F(unsavedChanges, newOpenAndReceiveAskOnceInsteadOfTheirOwnQuestion) {
    const std::string first = tempPath("first.jxc");
    const std::string second = tempPath("second.jxc");
    writeSettingsFile(first, 2.0f);
    writeSettingsFile(second, 8.0f);
    mainWindow& w = start("\"" + first + "\"");

    // Open: Discard stands for the overwrite question.
    edit(w, "6.5");
    script.answer(button::discard).choose(second);
    w.command(menuId::fileOpen);
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.boxes()[0].text, "Save changes to first.jxc?");
    EXPECT_EQ(file::active, second);
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 8.0f);
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings [second.jxc] - Not Connected");

    // Cancel leaves everything as it was.
    edit(w, "6.5");
    script.answer(button::cancel);
    w.command(menuId::fileNew);
    EXPECT_EQ(script.boxes().size(), 2u);
    EXPECT_EQ(file::active, second);
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 6.5f);
    EXPECT_TRUE(script.fileDialogs().size() == 1u);

    // New: Save writes the file, then the defaults without the reset question.
    script.answer(button::save);
    w.command(menuId::acceleratorNew);
    ASSERT_EQ(script.boxes().size(), 3u);
    EXPECT_EQ(script.boxes()[2].caption, saveQuestionCaption);
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 1.0f);
    EXPECT_TRUE(file::active.empty());
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings - Not Connected");
    settings::init();
    file::active = second;
    ASSERT_TRUE(file::openCurrentFile());
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 6.5f);
}

TEST_F(unsavedChanges, recentFilesAreKeptAcrossRuns) {
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i) {
        paths.push_back(tempPath("f" + std::to_string(i) + ".jxc"));
        writeSettingsFile(paths.back(), 1.0f + static_cast<float>(i));
    }
    {
        mainWindow& w = start();
        for (const std::string& p : paths) {
            script.choose(p);
            if (!file::active.empty())
                script.answer(button::ok); // the overwrite question
            w.command(menuId::fileOpen);
        }
        ASSERT_EQ(file::active, paths[9]);
        window.reset();
    }
    std::remove(paths[8].c_str());
    mainWindow& w = start();
    QMenu* menu = w.recentFilesMenu();
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 8);
    // Newest first; the one that went missing is greyed.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(items[i]->text().endsWith(QString::fromStdString(paths[9 - i])));
        EXPECT_EQ(items[i]->isEnabled(), 9 - i != 8);
    }
    // Opening one asks as Open does when a file is current, and moves it to the front.
    script.answer(button::ok);
    items[3]->trigger();
    EXPECT_EQ(file::active, paths[6]);
    EXPECT_FLOAT_EQ(settings::modes[0].axes[0].sensitivity.value, 7.0f);
    const std::vector<std::string> stored = recentFiles::load();
    ASSERT_EQ(stored.size(), 7u); // the missing one left when the list was next written
    EXPECT_EQ(stored[0], paths[6]);
    EXPECT_EQ(stored[1], paths[9]);
}

TEST_F(unsavedChanges, aGarbageFileOpensAsBeforeWithAWarning) {
    std::mt19937 random(14);
    std::vector<std::uint8_t> garbage(500);
    for (auto& b : garbage)
        b = static_cast<std::uint8_t>(random());
    const std::string path = tempPath("random.jxc");
    writeBytes(path, garbage);

    const std::string good = tempPath("good.jxc");
    writeSettingsFile(good, 3.0f);

    mainWindow& w = start();
    script.choose(path);
    w.command(menuId::fileOpen);
    ASSERT_EQ(script.boxes().size(), 1u);
    const auto& box = script.boxes()[0];
    EXPECT_EQ(box.caption, "Open");
    EXPECT_EQ(box.choice, buttons::warning);
    const std::string start = "random.jxc does not look like a settings file: ";
    EXPECT_EQ(box.text.substr(0, start.size()), start);
    EXPECT_NE(box.text.find(" of 71 records are not settings. The settings shown are the defaults "
                            "with whatever was valid applied."),
              std::string::npos);
    // What opening has always made of it: the defaults with every whole record parsed,
    // shown in the window.
    const std::vector<std::uint8_t> opened = settingsParser::buildBlock();
    settings::init();
    for (std::size_t at = 0; at + 7 <= garbage.size(); at += 7) {
        std::copy_n(garbage.begin() + static_cast<long>(at), 7, settingsParser::data);
        settingsParser::parseToSettings(false, true);
    }
    file::settingsLoaded();
    EXPECT_EQ(opened, settingsParser::buildBlock());
    EXPECT_EQ(file::active, path);
    EXPECT_EQ(w.windowTitle(), "Marlovan Settings [random.jxc] - Not Connected");

    EXPECT_FALSE(file::hasUnsavedChanges());

    // A file the program wrote opens without a word.
    script.choose(good).answer(button::ok);
    w.command(menuId::fileOpen);
    ASSERT_EQ(script.boxes().size(), 2u);
    EXPECT_EQ(script.boxes()[1].caption, "Overwrite settings?");
}

TEST(notSettingsWarning, namesWhatIsWrong) {
    struct row {
        file::openReport report;
        bool warns;
    };
    const row rows[] = {
        {{30, 29, 0, 0}, false}, // a file the program wrote
        {{30, 29, 0, 3}, true},  // trailing bytes
        {{0, 0, 0, 0}, true},    // empty
        {{5, 0, 0, 0}, true},    // only start packets
        {{10, 5, 5, 0}, false},  // half of it invalid
        {{10, 4, 6, 0}, true},   // most of it invalid
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.report.records * 100 + r.report.notSettings);
        EXPECT_EQ(file::notSettingsWarning("a.jxc", r.report).empty(), !r.warns);
    }
    EXPECT_EQ(file::notSettingsWarning("a.jxc", {10, 4, 6, 0}),
              "a.jxc does not look like a settings file: 6 of 10 records are not settings. The "
              "settings shown are the defaults with whatever was valid applied.");
}

} // namespace
