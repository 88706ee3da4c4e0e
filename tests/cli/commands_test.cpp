/*
 * Runs the built marlovan-cli as a separate program through cliRunner::run and checks its exit
 * code, standard output and standard error for the offline commands (defaults, packets, decode and
 * encode), for usage errors and for help. Each test writes its inputs into its own tempDir, so no
 * two runs share files. Written files are compared byte for byte with testSupport's defaultFile().
 * Exit code 0 is success, 1 a failure on a file, and 2 a usage error, whose message gets a second
 * line pointing at --help. Decode output is parsed with an order-keeping JSON type, so key order
 * can be checked.
 */
#include "cliRunner.h"
#include "testSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

namespace {

using namespace testSupport;
using cliRunner::run;
using json = nlohmann::ordered_json;

// Splits text at each newline. getline drops the separator, so output ending in a newline gives no
// empty last element: "a\nb\n" gives two lines.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// Lists an object's keys in their stored order. With ordered_json that is the order the program
// printed them in, which the key-order checks below rely on.
std::vector<std::string> keys(const json& object) {
    std::vector<std::string> names;
    for (auto it = object.begin(); it != object.end(); ++it)
        names.push_back(it.key());
    return names;
}

TEST(cliDefaults, writesTheDefaultFile) {
    tempDir dir;
    // A successful run writes the file and prints nothing on standard output.
    auto r = run({"defaults", dir.file("d.jxc")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readBytes(dir.file("d.jxc")), defaultFile());
    EXPECT_EQ(r.out, "");

    // Into a folder that cannot exist: the program's own message, exit 1.
    r = run({"defaults", dir.file("d.jxc") + "/x.jxc"});
    EXPECT_EQ(r.exitCode, 1);
    // The program's message after the path, then what the system says went wrong.
    EXPECT_EQ(r.err, "marlovan-cli: " + dir.file("d.jxc") +
                         "/x.jxc: Failed to save settings file: Not a directory\n");
    // The failed second run used the first file's path as a folder and must leave that file
    // untouched.
    EXPECT_EQ(readBytes(dir.file("d.jxc")), defaultFile());
}

TEST(cliPackets, listsEveryWholeRecordWithItsBytesAndMeaning) {
    tempDir dir;
    std::vector<std::uint8_t> bytes = defaultFile();
    bytes.insert(bytes.end(), {0xC0, 0x00, 0x05, 0x00, 0x01, 0x00, 0x05}); // a joystick reply
    bytes.insert(bytes.end(), {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}); // invalid
    bytes.insert(bytes.end(), {0xE0, 0x00, 0x01});                         // trailing
    writeBytes(dir.file("p.jxc"), bytes);
    auto r = run({"packets", dir.file("p.jxc")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> out = lines(r.out);
    ASSERT_EQ(out.size(), 32u);
    // Each line holds seven bytes as two upper-case hex digits, single spaces between them, then
    // two spaces, then a non-blank meaning.
    const std::regex format("([0-9A-F]{2} ){6}[0-9A-F]{2}  \\S.*");
    for (const auto& line : out)
        EXPECT_TRUE(std::regex_match(line, format)) << line;
    EXPECT_EQ(out[0], "E0 00 01 00 00 00 00  start, count 0");
    EXPECT_EQ(out[1], "B0 C0 00 00 00 01 02  basic setup: LED output 1, high brightness");
    EXPECT_EQ(out[13], "A1 C0 08 00 00 00 0A  mode A: autofire off, button 0, period 10");
    EXPECT_EQ(out[24], "A1 07 01 CD CC 4C 3D  mode A: base deadzone 0.05, X Y Z");
    EXPECT_EQ(out[30], "C0 00 05 00 01 00 05  firmware version 1.0.5 (from joystick)");
    EXPECT_EQ(out[31], "01 02 03 04 05 06 07  invalid");
}

TEST(cliDecode, printsTheWholeModelInTheSchemasKeyOrder) {
    tempDir dir;
    writeBytes(dir.file("d.jxc"), defaultFile());
    auto r = run({"decode", dir.file("d.jxc")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The whole output must be one JSON document; parse throws on anything else, which fails the
    // test.
    json doc = json::parse(r.out);
    EXPECT_EQ(keys(doc),
              (std::vector<std::string>{"LEDoutput", "ledHighBrightness", "knobsDisabled",
                                        "loadCellDiagnosticMode", "digitalOutputDiagnosticMode",
                                        "useRightKnobForSettings", "numModes", "useModeCycleButton",
                                        "useModeMomentary", "modeButtons", "modes"}));
    ASSERT_EQ(doc["modes"].size(), 3u);
    const json& a = doc["modes"][0];
    EXPECT_EQ(keys(a),
              (std::vector<std::string>{
                  "axes", "knobRange", "knobCenter", "addKnobToAxis", "reorderAxes",
                  "extendedButtons", "disabledButtons", "modifiedButtons", "toggledButtons",
                  "autofire", "cruiseControl", "motorConstant", "motorPulse", "motorExtended",
                  "baseSensitivity", "smoothing", "shiftX", "shiftY"}));
    ASSERT_EQ(a["axes"].size(), 6u);
    EXPECT_EQ(keys(a["axes"][0]),
              (std::vector<std::string>{"sensitivity", "asymmetry", "baseDeadzone",
                                        "variableDeadzone", "curvature", "disabled", "inverted"}));
    EXPECT_EQ(keys(a["axes"][0]["sensitivity"]),
              (std::vector<std::string>{"value", "knobControlled", "knobValue"}));
    // Floats are the shortest text of the single-precision value.
    EXPECT_NE(r.out.find("\"value\": 0.05,"), std::string::npos);
    EXPECT_NE(r.out.find("\"value\": 1.4,"), std::string::npos);
    // Compared as a double after parsing. It only matches because the program printed the shortest
    // text, 0.1, rather than every digit of the float.
    EXPECT_EQ(a["axes"][4]["baseDeadzone"]["value"], 0.1);
    EXPECT_EQ(a["knobRange"][1], json::parse(R"({"inverted": false, "useCenterDeadzone": true,
                                                 "minimum": 720, "maximum": 3375})"));
    EXPECT_EQ(a["knobCenter"][0], json::parse(R"({"center": 1980, "deadzoneEnd": 2114})"));
    EXPECT_EQ(a["reorderAxes"], json::parse(R"({"enabled": false, "order": [0,1,2,3,4,5,6,7]})"));
    EXPECT_EQ(a["modifiedButtons"], 4294967295u);
    EXPECT_EQ(a["cruiseControl"], json::parse(R"({"enabled": false, "toggle": true, "axes": 2,
                                                  "button": 0})"));
    EXPECT_EQ(a["motorConstant"]["activationPoint"], 2.0);
    EXPECT_EQ(doc["modeButtons"], json::parse("[21, 26, 31]"));
}

TEST(cliDecode, anyFileHoweverBrokenYieldsAModel) {
    tempDir dir;
    // A fixed seed makes the garbage the same on every run, so a failure can be repeated.
    std::mt19937 random(11);
    std::vector<std::uint8_t> garbage(4001);
    for (auto& b : garbage)
        b = static_cast<std::uint8_t>(random());
    // Mode B's autofire in a file that announces two modes, then junk.
    std::vector<std::uint8_t> partial =
        fromHex("B0 C0 01 21 15 1A 00  A2 C0 08 01 04 00 14  FF FF");
    // Ten bytes make one whole 7-byte record with three left over. The trailing FF FF of the
    // partial case is likewise no whole record.
    struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {{"empty", {}},
                 {"ten", fromHex("E0 00 01 1E 00 00 00 A1 C0 08")},
                 {"garbage", garbage},
                 {"partial", partial}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir.file("f.jxc"), c.bytes);
        auto r = run({"decode", dir.file("f.jxc")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        json doc = json::parse(r.out);
        ASSERT_EQ(doc["modes"].size(), 3u);
        // Only the partial case has known values to check. Garbage sets whatever its random
        // records happen to hold, so for it only the model's shape is checked.
        if (std::string(c.name) == "partial") {
            EXPECT_EQ(doc["numModes"], 2);
            EXPECT_EQ(doc["modes"][1]["autofire"],
                      json::parse(R"({"enabled": true, "button": 4, "period": 20})"));
        } else if (std::string(c.name) != "garbage") {
            EXPECT_EQ(doc["numModes"], 1);
            EXPECT_EQ(doc["modes"][0]["autofire"]["enabled"], false);
        }
    }
}

// Every error is one line naming the path and what is wrong; a usage error adds one
// line naming --help, never the whole usage text.
TEST(cliErrors, eachFailureIsOneLineNamingThePath) {
    tempDir dir;
    writeBytes(dir.file("d.jxc"), defaultFile());
    { std::ofstream(dir.file("bad.json")) << "{\"numModes\": 2,"; }
    { std::ofstream(dir.file("range.json")) << "{\"numModes\": 7}"; }
    const std::string missing = dir.file("missing.jxc");
    const std::string folder = dir.path().string();
    const std::string under = dir.file("d.jxc") + "/x.jxc";
    // bad.json is 15 characters and stops after a comma, so the parser reports column 16, one past
    // its end.
    const std::string badJson = dir.file("bad.json");
    // range.json is valid JSON but asks for 7 modes, outside the allowed 1 to 3, so it fails as a
    // usage error rather than a parse error.
    const std::string range = dir.file("range.json");
    struct row {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
    // Rows with exit 1 are failures on a file and have one line. Rows with exit 2 are usage errors
    // and add the --help line.
    const row rows[] = {
        {{"decode", missing}, 1, "marlovan-cli: " + missing + ": File not found!\n"},
        {{"packets", missing}, 1, "marlovan-cli: " + missing + ": File not found!\n"},
        {{"decode", folder}, 1, "marlovan-cli: " + folder + ": Is a directory\n"},
        {{"packets", "/dev/null"}, 1, "marlovan-cli: /dev/null: Not a regular file\n"},
        {{"encode", "/dev/null", dir.file("o.jxc")},
         1,
         "marlovan-cli: /dev/null: Not a regular file\n"},
        {{"defaults", under},
         1,
         "marlovan-cli: " + under + ": Failed to save settings file: Not a directory\n"},
        {{"defaults", folder},
         1,
         "marlovan-cli: " + folder + ": Failed to save settings file: Is a directory\n"},
        {{"encode", badJson, dir.file("o.jxc")},
         2,
         "marlovan-cli: " + badJson +
             ": not valid JSON: parse error at line 1, column 16: syntax error while parsing "
             "object key - unexpected end of input; expected string literal\n"
             "Run 'marlovan-cli encode --help' for usage.\n"},
        {{"encode", range, dir.file("o.jxc")},
         2,
         "marlovan-cli: " + range +
             ": Value out of range for \"numModes\": 7 (allowed 1 to 3)\n"
             "Run 'marlovan-cli encode --help' for usage.\n"},
        {{"sned", "a.jxc"},
         2,
         "marlovan-cli: unknown command 'sned'; did you mean 'send'?\n"
         "Run 'marlovan-cli --help' for usage.\n"},
        {{"decode"},
         2,
         "marlovan-cli: FILE.jxc is required\nRun 'marlovan-cli decode --help' for usage.\n"},
        {{}, 2, "marlovan-cli: A subcommand is required\nRun 'marlovan-cli --help' for usage.\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.args));
        // A 30-second limit turns a run that blocks on a device into a failure rather than a hung
        // test.
        const auto result = run(r.args, 30);
        EXPECT_EQ(result.exitCode, r.exitCode);
        EXPECT_EQ(result.err, r.err);
        EXPECT_EQ(result.out, "");
    }
    // None of the failed encodes may leave an output file. The failed defaults run aimed under
    // d.jxc must not have changed d.jxc.
    EXPECT_FALSE(std::filesystem::exists(dir.file("o.jxc")));
    EXPECT_EQ(readBytes(dir.file("d.jxc")), defaultFile());
    // Unlike the usage errors, help goes to standard output with exit 0.
    auto help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("defaults"), std::string::npos);
}

TEST(cliUsage, anUnknownCommandIsNamedWithTheClosestOne) {
    // A leading --simulate is an option, so the misspelt word after it is still taken as the
    // command. 'bogus' is close to no command and gets no suggestion.
    struct {
        std::vector<std::string> args;
        const char* firstLine;
    } cases[] = {
        {{"sned", "a.jxc"}, "marlovan-cli: unknown command 'sned'; did you mean 'send'?"},
        {{"--simulate", "recieve", "b.jxc"},
         "marlovan-cli: unknown command 'recieve'; did you mean 'receive'?"},
        {{"dec"}, "marlovan-cli: unknown command 'dec'; did you mean 'decode'?"},
        {{"bogus"}, "marlovan-cli: unknown command 'bogus'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLine);
        auto r = run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        // Only the first line is compared; the rest is the --help line. With no newline, find
        // gives npos and substr keeps the whole text.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.firstLine);
        EXPECT_EQ(r.out, "");
    }
}

TEST(cliUsage, versionAndTheSimulatedJoystickInEachCommandsHelp) {
    auto version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.out.find("marlovan-cli 1.0.5"), std::string::npos) << version.out;
    // Only the form of the USB id is checked, four hex digits on each side of the colon, not its
    // value.
    EXPECT_TRUE(
        std::regex_search(version.out, std::regex("joystick USB id [0-9A-F]{4}:[0-9A-F]{4}")))
        << version.out;
    EXPECT_NE(version.out.find("boot monitor 239A:000B"), std::string::npos) << version.out;

    // Each command that talks to a joystick must offer --simulate in its own help.
    for (const char* command : {"send", "receive", "info", "flash", "ports"}) {
        SCOPED_TRACE(command);
        auto help = run({command, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find("--simulate"), std::string::npos) << help.out;
    }
}

TEST(cliDecode, aFileThatIsNotASettingsFileIsDecodedWithAWarning) {
    tempDir dir;
    // 500 random bytes hold 71 whole records (497 bytes) plus 3 left over, hence "of 71". How many
    // records fail as settings depends on the bytes, hence [0-9]+.
    std::vector<std::uint8_t> bytes(500);
    std::mt19937 random(14);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    writeBytes(dir.file("random.jxc"), bytes);
    auto r = run({"decode", dir.file("random.jxc")});
    // A file that does not look like settings is still decoded with exit 0. The warning goes only
    // to standard error.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(json::accept(r.out));
    EXPECT_TRUE(std::regex_match(
        r.err, std::regex("marlovan-cli: .*/random\\.jxc: does not look like a settings file: "
                          "[0-9]+ of 71 records are not settings\\. The settings shown are the "
                          "defaults with whatever was valid applied\\.\n")))
        << r.err;

    writeBytes(dir.file("good.jxc"), defaultFile());
    r = run({"decode", dir.file("good.jxc")});
    EXPECT_EQ(r.exitCode, 0);
    // The real default file gives no warning at all.
    EXPECT_EQ(r.err, "");
}

// What never ends or has no bytes is refused at once as an input, with exit 1.
TEST(cliFiles, inputsThatAreNotRegularFilesAreRefused) {
    tempDir dir;
    const std::string fifo = dir.file("pipe.jxc");
    // Opening a FIFO for reading waits for a writer. A program that waits on it instead of
    // refusing it is caught by the run limit.
    ASSERT_TRUE(makeNode(node::fifo, fifo));
    const std::string folder = dir.path().string();
    const std::string out = dir.file("out.jxc");
    const std::vector<std::vector<std::string>> cases = {
        {"decode", fifo},         {"decode", "/dev/zero"},      {"packets", fifo},
        {"packets", "/dev/zero"}, {"packets", folder},          {"encode", fifo, out},
        {"encode", folder, out},  {"encode", "/dev/zero", out}, {"--simulate", "send", fifo},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        // A hang is ended after a while and fails.
        const auto r = run(args, 30);
        EXPECT_EQ(r.exitCode, 1);
        // With a leading --simulate the command is args[1] and the input is args[2]; otherwise the
        // input is args[1].
        const std::string& input = args[args[0] == "--simulate" ? 2 : 1];
        // It is there: not "File not found".
        const bool folder = std::filesystem::is_directory(input);
        EXPECT_EQ(r.err, "marlovan-cli: " + input + ": " +
                             (folder ? "Is a directory" : "Not a regular file") + "\n");
        EXPECT_EQ(r.out, "");
    }
    // The encode cases must refuse before out.jxc is created.
    EXPECT_FALSE(std::filesystem::exists(out));
}

// A device, FIFO, folder or dangling link named as the output stays as it was, and the
// command fails.
TEST(cliFiles, outputsThatAreNotRegularFilesAreLeftAlone) {
    tempDir dir;
    const std::string json = dir.file("in.json");
    { std::ofstream(json) << "{}"; }
    struct {
        node kind;
        std::vector<std::string> args; // the output appended
    } cases[] = {
        {node::characterDevice, {"defaults"}},
        {node::fifo, {"defaults"}},
        {node::folder, {"defaults"}},
        {node::fifo, {"encode", json}},
        {node::danglingLink, {"encode", json}},
        {node::fifo, {"--simulate", "receive"}},
        {node::danglingLink, {"--simulate", "receive"}},
    };
    // Counts the cases so each one gets its own path: out0.jxc, out1.jxc and so on.
    int made = 0;
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        const std::string path = dir.file("out" + std::to_string(made++) + ".jxc");
        SCOPED_TRACE(std::string(nodeName(c.kind)) + " " + testing::PrintToString(args));
        // Only a character device may fail to be made. Any other kind failing stops the test.
        if (!makeNode(c.kind, path)) {
            ASSERT_EQ(c.kind, node::characterDevice);
            continue; // device nodes need privileges
        }
        // The node's description before the run; it is compared afterwards to show the program
        // left the node as it was.
        const std::string before = describeNode(path);
        // The output path always goes last.
        args.push_back(path);
        const auto r = run(args, 30);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        // Every refused output, whether from defaults, encode or receive, reports the same save
        // failure.
        EXPECT_NE(r.err.find("Failed to save settings file"), std::string::npos) << r.err;
        EXPECT_EQ(describeNode(path), before);
    }
}

} // namespace
