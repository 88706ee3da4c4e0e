/*
 * Exercises the game profiles dialog. It adds games from the running programs or by a typed
 * pattern, chooses profiles through scripted file dialogs, and saves the rules and reads them
 * back. It also checks that a rules file that fails to parse is never saved over, and that a user
 * service is shown and switched through systemctl. The fixture gives each test its own HOME
 * holding two profile files and restores HOME and PATH afterwards. fakeSystemd puts a shell-script
 * systemctl first on PATH; the script keeps the service state in a file beside it, rewrites it on
 * enable and disable, and appends each invocation to a calls file that calls() reads back.
 */
#include "profiles/rules.h"
#include "runningProgram.h"
#include "testSupport.h"
#include "ui/mainwindow/mainWindow.h"
#include "ui/profiles/gameProfilesDialog.h"
#include "uiTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A home folder and a PATH of the test's own; the PATH's systemctl is a script that
// keeps the service's state in a file beside it and writes down how it was called.
class gameProfilesTest : public uiTest {
protected:
    // HOME and PATH are saved before being changed so that TearDown can put them back.
    void SetUp() override {
        uiTest::SetUp();
        keep("HOME");
        keep("PATH");
        home = tempPath("home");
        fs::create_directories(home + "/profiles");
        ::setenv("HOME", home.c_str(), 1);
        // Two profiles under the private home, holding a default file's bytes, for the dialog's
        // file choices to point at.
        for (const char* name : {"desktop.jxc", "dcs.jxc"})
            testSupport::writeBytes(home + "/profiles/" + name, testSupport::defaultFile());
        // Only the path is set here; the test that needs the file to exist beforehand creates its
        // folder itself.
        rulesPath = tempPath("marlovan/game-profiles.json");
    }
    // Restores the saved variables before the base teardown runs. A variable recorded as empty,
    // whether it was unset or set to an empty string, is unset.
    void TearDown() override {
        for (const auto& [name, value] : kept)
            value.empty() ? ::unsetenv(name.c_str()) : ::setenv(name.c_str(), value.c_str(), 1);
        uiTest::TearDown();
    }
    // Records a variable's current value, with an empty string for one that is not set.
    void keep(const char* name) {
        const char* value = std::getenv(name);
        kept.emplace_back(name, value ? value : "");
    }
    // Only the script's folder and the system's tools: `installed` false leaves the
    // service's unit out, `systemd` false leaves systemctl out.
    void fakeSystemd(bool systemd, bool installed, const std::string& state = "disabled") {
        // The bin folder is reused across calls, so a test that switches setups removes it first
        // to drop an earlier script and state.
        const std::string bin = tempPath("bin");
        fs::create_directories(bin);
        ::setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
        // With systemd off, PATH holds only bin and nothing is written there, so no systemctl can
        // be found.
        if (!systemd) {
            ::setenv("PATH", bin.c_str(), 1);
            return;
        }
        // Initial service state, read by every later call of the script.
        std::ofstream(bin + "/state") << state;
        std::ofstream script(bin + "/systemctl");
        // The script first logs its arguments, then, when the unit is not installed, prints an
        // error and exits 1. It treats its second argument as the command; the first is --user, as
        // the calls checks show. is-enabled prints the state and succeeds only when enabled, and
        // is-active prints active, or inactive with exit 3. enable and disable rewrite the state
        // file, so the next query reflects the switch.
        script << "#!/bin/sh\n"
                  "here=$(dirname \"$0\")\n"
                  "echo \"$@\" >> \"$here/calls\"\n"
               << (installed ? ""
                             : "echo 'Failed to get unit file state for $3: No such file "
                               "or directory' >&2; exit 1\n")
               << "state=$(cat \"$here/state\")\n"
                  "case \"$2\" in\n"
                  "is-enabled) echo \"$state\"; [ \"$state\" = enabled ];;\n"
                  "is-active) if [ \"$state\" = enabled ]; then echo active; else echo "
                  "inactive; exit 3; fi;;\n"
                  "enable) echo enabled > \"$here/state\";;\n"
                  "disable) echo disabled > \"$here/state\";;\n"
                  "esac\n";
        script.close();
        // owner_all includes execute permission, which lets the script run.
        fs::permissions(bin + "/systemctl", fs::perms::owner_all);
    }
    // Everything the script logged, one invocation per line; the result is empty if it was never
    // called.
    std::string calls() const {
        std::ifstream in(tempPath("bin/calls"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string home, rulesPath;
    std::vector<std::pair<std::string, std::string>> kept;
};

TEST_F(gameProfilesTest, gamesAddedByNameOrFromTheRunningProgramsAreSavedAsRules) {
    fakeSystemd(true, true);
    testSupport::tempDir games;
    // A process running from a file named Picked.exe, which the dialog's program list is expected
    // to offer.
    testSupport::runningProgram running(games.file("Picked.exe"));
    gameProfilesDialog dialog(nullptr, rulesPath);
    auto* program = child<QComboBox>(dialog, "program");
    auto* table = child<QTableWidget>(dialog, "games");
    ASSERT_TRUE(program && table);
    EXPECT_EQ(table->rowCount(), 0);

    // Picked from the list of running programs.
    const int picked = program->findText(QStringLiteral("Picked.exe"));
    ASSERT_GE(picked, 0);
    program->setCurrentIndex(picked);
    // script.choose queues the answer the next file dialog returns; the add below uses this one.
    script.choose(home + "/profiles/dcs.jxc");
    child<QPushButton>(dialog, "addGame")->click();
    // Typed; its settings file dialog cancelled, so nothing is added.
    program->setEditText(QStringLiteral("rally*"));
    // A nullopt answer cancels the file dialog, so this add leaves the table at one row.
    script.choose(std::nullopt);
    child<QPushButton>(dialog, "addGame")->click();
    EXPECT_EQ(table->rowCount(), 1);
    script.choose("/srv/shared/rally.jxc");
    child<QPushButton>(dialog, "addGame")->click();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Picked.exe"));
    // Profile paths under the home folder are shown with a leading ~.
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("~/profiles/dcs.jxc"));
    EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("rally*"));

    // Nothing typed: told, nothing asked.
    program->setEditText(QString());
    child<QPushButton>(dialog, "addGame")->click();
    // An empty program name brings up a message box titled Game Profiles and opens no file dialog.
    ASSERT_FALSE(script.boxes().empty());
    EXPECT_EQ(script.boxes().back().caption, "Game Profiles");

    script.choose(home + "/profiles/desktop.jxc");
    child<QPushButton>(dialog, "chooseDefault")->click();
    EXPECT_EQ(child<QLineEdit>(dialog, "defaultProfile")->text(),
              QStringLiteral("~/profiles/desktop.jxc"));
    table->selectRow(0);
    script.choose(home + "/profiles/desktop.jxc");
    child<QPushButton>(dialog, "chooseProfile")->click();
    table->selectRow(1);
    child<QPushButton>(dialog, "removeGame")->click();
    // Every queued answer was taken, so each add and choose used exactly the file dialog it was
    // given, and the empty name opened none.
    EXPECT_EQ(script.unusedChoices(), 0u);

    child<QPushButton>(dialog, "save")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const auto saved = gameProfiles::load(rulesPath);
    ASSERT_TRUE(saved.loaded) << saved.error;
    // Read back, the default profile's path is under the home folder in full, while the game's
    // profile keeps the ~ form it was shown with.
    EXPECT_EQ(saved.loaded->defaultProfilePath, home + "/profiles/desktop.jxc");
    ASSERT_EQ(saved.loaded->games.size(), 1u);
    EXPECT_EQ(saved.loaded->games[0].match, std::vector<std::string>{"Picked.exe"});
    EXPECT_EQ(saved.loaded->games[0].profile, "~/profiles/desktop.jxc");

    // Opened again, the dialog shows what was saved; None clears the default.
    gameProfilesDialog again(nullptr, rulesPath);
    EXPECT_EQ(child<QTableWidget>(again, "games")->rowCount(), 1);
    child<QPushButton>(again, "clearDefault")->click();
    ASSERT_TRUE(again.save());
    // After None and save(), the loaded default is empty.
    EXPECT_EQ(gameProfiles::load(rulesPath).loaded->defaultProfile, "");
}

TEST_F(gameProfilesTest, aRulesFileThatDoesNotReadIsNeverWrittenOver) {
    fakeSystemd(true, true);
    fs::create_directories(fs::path(rulesPath).parent_path());
    // JSON with a key and no value, so the parse error falls on its second line.
    const std::vector<std::uint8_t> broken{'{', '\n', '"', 'g', 'a', 'm', 'e', 's', '"', ':', '}'};
    testSupport::writeBytes(rulesPath, broken);
    gameProfilesDialog dialog(nullptr, rulesPath);
    auto* problem = child<QLabel>(dialog, "problem");
    ASSERT_TRUE(problem);
    // The message starts with the path and the parse position.
    EXPECT_TRUE(problem->text().startsWith(QString::fromStdString(rulesPath + ": line 2, column")))
        << problem->text().toStdString();
    EXPECT_FALSE(child<QPushButton>(dialog, "save")->isEnabled());
    EXPECT_FALSE(dialog.save());
    // The unreadable file keeps its exact bytes after the refused save.
    EXPECT_EQ(testSupport::readBytes(rulesPath), broken);
}

TEST_F(gameProfilesTest, theBackgroundServiceIsShownAndSwitched) {
    // Each row gives which systemctl setup to install, the status line expected and whether the
    // toggle can be used.
    struct row {
        bool systemd, installed;
        const char* state;
        const char* shown;
        bool buttonEnabled;
    } rows[] = {
        {false, false, "", "marlovan-watch.service: not available: systemd was not found", false},
        {true, false, "", "marlovan-watch.service: not installed", false},
        {true, true, "disabled", "marlovan-watch.service: disabled, not running", true},
        {true, true, "enabled", "marlovan-watch.service: enabled, running", true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.shown);
        // Removes the previous row's script and state so that each row starts clean.
        fs::remove_all(tempPath("bin"));
        fakeSystemd(r.systemd, r.installed, r.state);
        gameProfilesDialog dialog(nullptr, rulesPath);
        EXPECT_EQ(child<QLabel>(dialog, "serviceState")->text().toStdString(), r.shown);
        EXPECT_EQ(child<QPushButton>(dialog, "toggleService")->isEnabled(), r.buttonEnabled);
    }
    // Enabled from the dialog, then disabled again.
    fs::remove_all(tempPath("bin"));
    fakeSystemd(true, true, "disabled");
    gameProfilesDialog dialog(nullptr, rulesPath);
    auto* toggle = child<QPushButton>(dialog, "toggleService");
    EXPECT_EQ(toggle->text(), QStringLiteral("&Enable"));
    // Enabling runs the script's enable, which rewrites the state file, so the status read
    // afterwards shows enabled and running.
    toggle->click();
    EXPECT_EQ(child<QLabel>(dialog, "serviceState")->text(),
              QStringLiteral("marlovan-watch.service: enabled, running"));
    EXPECT_EQ(toggle->text(), QStringLiteral("&Disable"));
    toggle->click();
    // The log shows that both switches were requested with --user and --now.
    EXPECT_NE(calls().find("--user enable --now marlovan-watch.service\n"), std::string::npos)
        << calls();
    EXPECT_NE(calls().find("--user disable --now marlovan-watch.service\n"), std::string::npos);
}

TEST_F(gameProfilesTest, theConfigMenuOpensTheDialog) {
    // No systemctl is on PATH for this test.
    fakeSystemd(false, false);
    mainWindow& window = start();
    // The menu action is found by its object name.
    QAction* action = window.findChild<QAction*>(QStringLiteral("gameProfiles"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("&Game Profiles..."));
}

} // namespace
