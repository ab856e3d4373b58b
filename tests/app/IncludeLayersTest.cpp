#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

// The folders of engine/ and src/ include one way (docs/layers.md): read from the sources, the
// folders' includes form no loop, and neither the engine nor the game takes anything from tools/.
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = CARDROW_SOURCE_DIR;

struct Include {
    std::string file;  // relative to the root
    int line = 0;
    std::string header;
};

// folder -> folder it includes -> the first include that does
using Graph = std::map<std::string, std::map<std::string, Include>>;

// The folder an include names: "engine/x", "src/x" or "tools/x"; none for a header of the same
// folder or of a library.
std::optional<std::string> FolderOf(const std::string& header) {
    const auto slash = header.find('/');
    if (slash == std::string::npos) {
        return std::nullopt;
    }
    const std::string first = header.substr(0, slash);
    if (first == "engine" || first == "src" || first == "tools") {
        const auto next = header.find('/', slash + 1);
        return next == std::string::npos ? std::nullopt : std::optional(header.substr(0, next));
    }
    // The game's folders and the tools' are on the include path by their own names.
    for (const char* top : {"src", "tools"}) {
        if (fs::is_directory(kRoot / top / first)) {
            return std::string(top) + "/" + first;
        }
    }
    return std::nullopt;
}

Graph ReadIncludes() {
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    Graph graph;
    for (const char* top : {"engine", "src"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
                continue;
            }
            const std::string file = fs::relative(entry.path(), kRoot).generic_string();
            const auto folderEnd = file.find('/', file.find('/') + 1);
            if (folderEnd == std::string::npos) {
                continue;
            }
            const std::string folder = file.substr(0, folderEnd);
            std::ifstream in(entry.path());
            std::string text;
            int line = 0;
            while (std::getline(in, text)) {
                ++line;
                std::smatch match;
                if (!std::regex_search(text, match, include)) {
                    continue;
                }
                const auto target = FolderOf(match[1]);
                if (target && *target != folder) {
                    graph[folder].try_emplace(*target, Include{file, line, match[1]});
                }
            }
        }
    }
    return graph;
}

// A loop of folders as "a -> b (file:line includes header)" lines, or empty when there is none.
std::string FindLoop(const Graph& graph) {
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::string loop;
    const auto visit = [&](const auto& self, const std::string& folder) -> bool {
        state[folder] = 1;
        path.push_back(folder);
        if (const auto edges = graph.find(folder); edges != graph.end()) {
            for (const auto& [next, how] : edges->second) {
                if (state[next] == 1) {
                    auto from = std::find(path.begin(), path.end(), next);
                    std::vector<std::string> cycle(from, path.end());
                    cycle.push_back(next);
                    for (std::size_t i = 0; i + 1 < cycle.size(); ++i) {
                        const Include& edge = graph.at(cycle[i]).at(cycle[i + 1]);
                        loop += cycle[i] + " -> " + cycle[i + 1] + " (" + edge.file + ":" +
                                std::to_string(edge.line) + " includes " + edge.header + ")\n";
                    }
                    return true;
                }
                if (state[next] == 0 && self(self, next)) {
                    return true;
                }
            }
        }
        path.pop_back();
        state[folder] = 2;
        return false;
    };
    for (const auto& [folder, edges] : graph) {
        if (state[folder] == 0 && visit(visit, folder)) {
            break;
        }
    }
    return loop;
}

TEST(IncludeLayers, TheFoldersOfTheEngineAndTheGameIncludeInNoLoop) {
    const Graph graph = ReadIncludes();
    ASSERT_TRUE(graph.contains("src/game") && graph.contains("engine/ui")) << "the sources were not read";
    const std::string loop = FindLoop(graph);
    EXPECT_TRUE(loop.empty()) << "folders that include each other in a loop:\n" << loop;
}

TEST(IncludeLayers, TheEngineTakesNothingFromTheGameAndNeitherFromTools) {
    std::string wrong;
    for (const auto& [folder, edges] : ReadIncludes()) {
        for (const auto& [target, how] : edges) {
            const bool fromTools = target.starts_with("tools/");
            const bool engineOnGame = folder.starts_with("engine/") && target.starts_with("src/");
            if (fromTools || engineOnGame) {
                wrong += how.file + ":" + std::to_string(how.line) + " includes " + how.header + "\n";
            }
        }
    }
    EXPECT_TRUE(wrong.empty()) << wrong;
}

}  // namespace
