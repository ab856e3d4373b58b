// The real window on a virtual X display: the game starts, a scripted pointer and the keyboard play
// a few moves, the game's own screenshot of its window is checked, and the game quits cleanly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/TextureFile.h"
#include "engine/ui/PointerScript.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "screens/AppFixture.h"
#include "support/TempFolder.h"
#include "ui/PopupGUI.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program started for the test; killed, whatever happened, when the test lets go of it.
class Child {
public:
    // Starts argv with the extra environment, its output into the files; `keepFd` stays open in it.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& out,
          const std::string& err, int keepFd = -1) {
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(o, STDOUT_FILENO);
            dup2(e, STDERR_FILENO);
            int devnull = open("/dev/null", O_RDONLY);
            dup2(devnull, STDIN_FILENO);
            for (int fd = 3; fd < 256; ++fd) {
                if (fd != keepFd) {
                    close(fd);
                }
            }
            for (const auto& e2 : env) {
                putenv(const_cast<char*>(e2.c_str()));
            }
            std::vector<char*> args;
            for (const auto& a : argv) {
                args.push_back(const_cast<char*>(a.c_str()));
            }
            args.push_back(nullptr);
            execvp(args[0], args.data());
            _exit(127);
        }
    }
    ~Child() {
        if (running()) {
            kill(-pid_, SIGKILL);
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool running() {
        if (pid_ <= 0 || exited_) {
            return false;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return false;
        }
        return true;
    }
    // The exit code once it has ended within the time; empty when it is still running.
    std::optional<int> Wait(double seconds) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (running() && Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return running() ? std::nullopt : std::optional<int>(code_);
    }
    void Signal(int signal) {
        if (running()) {
            kill(pid_, signal);
        }
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int code_ = -1;
};

// A virtual display on a free number chosen by the server itself (-displayfd).
class VirtualDisplay {
public:
    VirtualDisplay(const std::string& folder, int width, int height) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        server_ = std::make_unique<Child>(
            std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                     "-nolisten", "tcp", "-noreset"},
            std::vector<std::string>{}, folder + "/xvfb.out", folder + "/xvfb.err", fds[1]);
        close(fds[1]);
        // A loaded two-core machine may take a while to bring the server up.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto until = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < until && number.find('\n') == std::string::npos) {
            if (poll(&p, 1, 500) > 0) {
                char buffer[32];
                const ssize_t n = read(fds[0], buffer, sizeof buffer);
                if (n <= 0) {
                    break;
                }
                number.append(buffer, static_cast<std::size_t>(n));
            } else if (!server_->running()) {
                break;
            }
        }
        close(fds[0]);
        if (number.find('\n') != std::string::npos) {
            display_ = ":" + number.substr(0, number.find('\n'));
        }
        failure_ = ReadFile(folder + "/xvfb.err");
    }
    // Empty when the server could not start.
    const std::string& display() const { return display_; }
    const std::string& failure() const { return failure_; }

private:
    std::unique_ptr<Child> server_;
    std::string display_;
    std::string failure_;
};

struct ScreenCase {
    const char* name;
    int width;
    int height;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

// The game's own scenes, headless in this process, tell where its controls are on a screen of the
// case's size, so that the script aims where the layout puts them today.
class WindowSmokeTest : public screens_test::AppFixture, public ::testing::WithParamInterface<ScreenCase> {
protected:
    struct Targets {
        tessel::Vector2 play;    // the menu's Play
        tessel::Vector2 cancel;  // the exit window's Cancel
    };
    // Window pixels (y down) of the targets.
    Targets FindTargets() {
        const ScreenCase& screen = GetParam();
        tessel::Screen::SetSize(screen.width, screen.height);
        StartToMenu();
        Targets targets;
        targets.play = WindowPoint("PlayButton");
        tessel::SceneManager::LoadScene("Game");
        RunSeconds(0.5);
        G::O->popupGUI->ShowExitConfirmationPopup();
        RunSeconds(1.0);
        targets.cancel = WindowPoint("CancelButton");
        return targets;
    }
    tessel::Vector2 WindowPoint(const std::string& name) {
        tessel::Object* object = Find(name);
        EXPECT_NE(object, nullptr) << name;
        if (object == nullptr) {
            return {};
        }
        const tessel::Vector2 at =
            tessel::PointerScript::ScreenCentre(static_cast<tessel::RectTransform&>(object->transform()));
        return {at.x, static_cast<float>(GetParam().height) - at.y};
    }

    // Runs xdotool on the display; its standard output, or empty when it failed.
    std::optional<std::string> Xdotool(const std::vector<std::string>& args) {
        return OnDisplay("xdotool", args);
    }
    // Runs an X tool on the display; its standard output, or empty when it failed.
    std::optional<std::string> OnDisplay(const std::string& tool_, const std::vector<std::string>& args) {
        std::vector<std::string> argv{tool_};
        argv.insert(argv.end(), args.begin(), args.end());
        const std::string out = work / (tool_ + ".out");
        Child tool(argv, {"DISPLAY=" + display}, out, work / (tool_ + ".err"));
        const std::optional<int> code = tool.Wait(30);
        if (code != 0) {
            return std::nullopt;
        }
        return ReadFile(out);
    }
    void Key(const std::string& key) {
        ASSERT_TRUE(Xdotool({"key", "--window", window, key})) << key;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // A click at a point of the window.
    void ClickAt(tessel::Vector2 at) {
        const int x = static_cast<int>(at.x);
        const int y = static_cast<int>(at.y);
        ASSERT_TRUE(Xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)}));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        ASSERT_TRUE(Xdotool({"click", "1"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    static void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
    // Waits (generously: a loaded two-core machine draws slowly) until the condition holds.
    template <typename Condition>
    static bool WaitFor(Condition condition, double seconds) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (!condition() && Clock::now() < until) {
            Sleep(0.25);
        }
        return condition();
    }
    // Starts the game on the display with a data folder whose settings file keeps the window at the
    // size (none with a width of 0), and waits for its window; empty (the test failed) when no window
    // comes.
    std::unique_ptr<Child> Launch(const std::string& data, int width, int height) {
        std::filesystem::create_directories(data);
        if (width > 0) {
            std::ofstream(data + "/settings.json") << R"({"window": {"width": )" << width << R"(, "height": )"
                                                   << height << R"(, "fullscreen": false}})";
        }
        auto game = std::make_unique<Child>(
            std::vector<std::string>{CARDROW_BINARY_DIR "/cardrow", "--data-dir", data, "--seed", "5",
                                     "--trace"},
            // In the sanitizer build, the real window's system libraries (D-Bus, the GL driver SDL
            // loads and unloads) keep allocations the leak checker would report as the game's; the
            // game's own memory is leak-checked by every headless test. Other errors still abort.
            std::vector<std::string>{"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy",
                                     "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"},
            work / "game.out", work / "game.err");
        const auto until = Clock::now() + std::chrono::seconds(90);
        while (window.empty() && Clock::now() < until && game->running()) {
            if (auto found = Xdotool({"search", "--name", "^Cardrow$"})) {
                window = found->substr(0, found->find('\n'));
            }
            Sleep(0.5);
        }
        EXPECT_FALSE(window.empty()) << "no window; the game said:\n" << ReadFile(work / "game.err");
        if (window.empty()) {
            return nullptr;
        }
        Xdotool({"windowfocus", "--sync", window});
        return game;
    }
    // The window's place and size on the display as the X server has them: x, y, width, height.
    std::vector<int> Geometry() {
        std::vector<int> values;
        const std::optional<std::string> shell = Xdotool({"getwindowgeometry", "--shell", window});
        std::istringstream lines(shell.value_or(""));
        for (std::string line; std::getline(lines, line);) {
            for (const char* name : {"X=", "Y=", "WIDTH=", "HEIGHT="}) {
                if (line.rfind(name, 0) == 0) {
                    values.push_back(std::stoi(line.substr(std::string(name).size())));
                }
            }
        }
        return values;
    }
    static std::size_t Count(const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            ++n;
        }
        return n;
    }

    testing_support::TempFolder work{"cardrow-window"};
    std::string display;
    std::string window;
};

TEST_P(WindowSmokeTest, TheRealWindowPlaysWithPointerAndKeysAndQuitsCleanly) {
    const ScreenCase& screen = GetParam();
    const Targets targets = FindTargets();
    VirtualDisplay x(work.path(), screen.width, screen.height);
    if (x.display().empty()) {
        GTEST_SKIP() << "Xvfb could not start (scripts/install-deps.sh installs it): " << x.failure();
    }
    display = x.display();
    const std::string data = work / "data";
    // The window opens at the size it was left at, kept in the settings file.
    std::unique_ptr<Child> launched = Launch(data, screen.width, screen.height);
    ASSERT_TRUE(launched);
    Child& game = *launched;
    const std::string log = data + "/cardrow.log";
    const auto loads = [&] { return Count(ReadFile(log), "Loading completed"); };
    ASSERT_TRUE(WaitFor([&] { return loads() >= 1; }, 90)) << "the menu did not load:\n" << ReadFile(log);
    Sleep(1);

    // The pointer presses Play; the table deals.
    ClickAt(targets.play);
    ASSERT_TRUE(WaitFor([&] { return loads() >= 2; }, 90)) << "Play did not open the table:\n"
                                                           << ReadFile(log);
    Sleep(2);
    // The keyboard plays: a few times the highlight is shown or moved and a card laid (the keys do
    // nothing while it is another seat's turn).
    for (int move = 0; move < 6; ++move) {
        Key("Right");
        Key("Return");
        Sleep(1.2);
    }
    // Escape opens the exit window; the pointer closes it with Cancel. The window takes no press until
    // its show state has played in game time, which a slow machine stretches: click until it goes.
    const auto hides = [&] {
        int count = 0;
        std::istringstream logLines(ReadFile(log));
        for (std::string line; std::getline(logLines, line);) {
            if (line.find("PLAY: Window") != std::string::npos &&
                (line.find("Hide") != std::string::npos || line.find("FadeOut") != std::string::npos)) {
                ++count;
            }
        }
        return count;
    };
    const int hidesBefore = hides();
    const auto exitHides = [&] { return hides() > hidesBefore; };
    Key("Escape");
    Sleep(0.8);
    for (int click = 0; click < 10 && !exitHides(); ++click) {
        ClickAt(targets.cancel);
        WaitFor(exitHides, 2);
    }
    Sleep(1.5);
    Key("F12");
    std::string shot;
    WaitFor(
        [&] {
            for (const auto& entry : std::filesystem::directory_iterator(data)) {
                if (entry.path().filename().string().rfind("screenshot-", 0) == 0) {
                    shot = entry.path().string();
                }
            }
            return !shot.empty() && ReadFile(log).find("Screenshot written") != std::string::npos;
        },
        60);

    // Closing quits cleanly.
    game.Signal(SIGTERM);
    const std::optional<int> code = game.Wait(60);
    ASSERT_TRUE(code.has_value()) << "the game did not quit";
    EXPECT_EQ(*code, 0) << ReadFile(work / "game.err");

    const std::string trace = ReadFile(work / "game.out");
    EXPECT_NE(trace.find("deal 1.1 1"), std::string::npos) << "no deal:\n" << trace;
    EXPECT_NE(trace.find("lay 1.1 1 "), std::string::npos) << "the keyboard laid no card:\n" << trace;
    const std::string lines = ReadFile(log);
    // The exit window's show and hide states, whichever its template plays.
    bool shown = false;
    bool hidden = false;
    std::istringstream logLines(lines);
    for (std::string line; std::getline(logLines, line);) {
        if (line.find("PLAY: Window") != std::string::npos) {
            shown =
                shown || line.find("Show") != std::string::npos || line.find("FadeIn") != std::string::npos;
            hidden =
                hidden || line.find("Hide") != std::string::npos || line.find("FadeOut") != std::string::npos;
        }
    }
    EXPECT_TRUE(shown) << "no exit window opened";
    EXPECT_TRUE(hidden) << "the exit window was not closed";
    EXPECT_TRUE(std::filesystem::exists(data + "/metrics.bytes"));
    const std::string settings = ReadFile(data + "/settings.json");
    EXPECT_NE(settings.find("\"width\": " + std::to_string(screen.width)), std::string::npos) << settings;

    // The screenshot through the window: its full drawable size, not blank, the table's colours.
    ASSERT_FALSE(shot.empty()) << "F12 wrote no screenshot:\n" << lines;
    std::string error;
    auto image = tessel::TextureFile::Load(shot, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, screen.width);
    EXPECT_EQ(image->height, screen.height);
    std::map<std::string, long> counts;
    long felt = 0;
    long cardWhite = 0;
    const long pixels = static_cast<long>(image->width) * image->height;
    for (long i = 0; i < pixels; ++i) {
        const uint8_t* p = &image->pixels[static_cast<std::size_t>(i) * 4];
        // The felt is dark green; the faces near white.
        felt += p[1] > p[0] + 10 && p[1] > p[2] && p[1] < 110 ? 1 : 0;
        cardWhite += p[0] > 225 && p[1] > 225 && p[2] > 225 ? 1 : 0;
        counts[std::to_string(p[0] / 32) + "," + std::to_string(p[1] / 32) + "," +
               std::to_string(p[2] / 32)]++;
    }
    EXPECT_GT(felt, pixels / 3) << "too little of the table's green";
    EXPECT_GT(cardWhite, pixels / 200) << "no card faces";
    EXPECT_GT(counts.size(), 8u) << "a nearly blank frame";
}

// F11 fills the display even on a bare X server, where no window manager acts on the request, and
// F11 again gives the window back its remembered size; the settings file follows.
TEST_P(WindowSmokeTest, F11FillsTheDisplayAndGivesTheWindowItsSizeBack) {
    const ScreenCase& screen = GetParam();
    VirtualDisplay x(work.path(), screen.width, screen.height);
    if (x.display().empty()) {
        GTEST_SKIP() << "Xvfb could not start (scripts/install-deps.sh installs it): " << x.failure();
    }
    display = x.display();
    const std::string data = work / "data";
    const int width = screen.width / 2;
    const int height = screen.height / 2;
    std::unique_ptr<Child> game = Launch(data, width, height);
    ASSERT_TRUE(game);
    const std::string log = data + "/cardrow.log";
    ASSERT_TRUE(WaitFor([&] { return Count(ReadFile(log), "Loading completed") >= 1; }, 90)) << ReadFile(log);
    const std::vector<int> windowed = Geometry();
    ASSERT_EQ(windowed.size(), 4u);
    EXPECT_EQ(windowed[2], width);
    EXPECT_EQ(windowed[3], height);

    const struct {
        const char* name;
        std::vector<int> geometry;
        const char* logged;
        const char* remembered;
    } steps[] = {
        {"full_screen", {0, 0, screen.width, screen.height}, "Full screen, drawn at", "\"fullscreen\": true"},
        {"windowed", windowed, "Windowed, drawn at", "\"fullscreen\": false"},
    };
    for (const auto& step : steps) {
        Key("F11");
        EXPECT_TRUE(WaitFor([&] { return Geometry() == step.geometry; }, 10))
            << step.name << ": the window is at " << testing::PrintToString(Geometry());
        EXPECT_NE(ReadFile(log).find(step.logged), std::string::npos) << step.name;
        const std::string settings = ReadFile(data + "/settings.json");
        EXPECT_NE(settings.find(step.remembered), std::string::npos) << step.name << ": " << settings;
        EXPECT_NE(settings.find("\"width\": " + std::to_string(width)), std::string::npos) << step.name;
    }
    game->Signal(SIGTERM);
    EXPECT_EQ(game->Wait(60), std::optional<int>(0)) << ReadFile(work / "game.err");
}

// A first start (no size saved) opens the window on about two thirds of the display, centred, with
// the game's icon for the window manager.
TEST_P(WindowSmokeTest, AFirstWindowTakesTwoThirdsOfTheDisplayAndShowsTheGamesIcon) {
    const ScreenCase& screen = GetParam();
    VirtualDisplay x(work.path(), screen.width, screen.height);
    if (x.display().empty()) {
        GTEST_SKIP() << "Xvfb could not start (scripts/install-deps.sh installs it): " << x.failure();
    }
    display = x.display();
    const std::string data = work / "data";
    std::unique_ptr<Child> game = Launch(data, 0, 0);
    ASSERT_TRUE(game);
    const int width = screen.width * 2 / 3;
    const int height = screen.height * 2 / 3;
    EXPECT_TRUE(WaitFor([&] { return Geometry().size() == 4 && Geometry()[2] == width; }, 30))
        << testing::PrintToString(Geometry());
    EXPECT_EQ(Geometry(),
              (std::vector<int>{(screen.width - width) / 2, (screen.height - height) / 2, width, height}));
    const std::optional<std::string> icon =
        OnDisplay("xprop", {"-id", window, "-notype", "32c", "_NET_WM_ICON"});
    ASSERT_TRUE(icon) << "xprop (x11-utils) could not read the window";
    EXPECT_EQ(icon->rfind("_NET_WM_ICON = 256, 256, ", 0), 0u) << icon->substr(0, 80);
    game->Signal(SIGTERM);
    EXPECT_EQ(game->Wait(60), std::optional<int>(0)) << ReadFile(work / "game.err");
    EXPECT_NE(ReadFile(data + "/settings.json").find("\"width\": " + std::to_string(width)),
              std::string::npos)
        << "the size is kept for the next start";
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowSmokeTest,
                         ::testing::Values(ScreenCase{"hd_1280x720", 1280, 720},
                                           ScreenCase{"uhd_3840x2160", 3840, 2160}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
