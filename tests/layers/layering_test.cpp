// Every folder under src/ is a layer that may include only its own headers and those of the
// layers below it. This test reads every quoted #include of src/ and names each one that
// points up (or sideways into a layer it may not use).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace yc::test {

namespace {

namespace fs = std::filesystem;

// The layer of a build target ("yc_selfcheck_screens" → "selfcheck/screens", "yanchuan" → "app");
// empty for a target outside src/ (Qt, libzip).
std::string layer_of_target(const std::string& t) {
  if (t == "yanchuan") return "app";
  if (t.rfind("yc_", 0) != 0) return "";
  std::string l = t.substr(3);
  if (l == "audio_port") return "audio/port";
  if (l == "selfcheck_screens") return "selfcheck/screens";
  if (l == "platform_jni") return "platform";
  return l;
}

// The layers each layer links directly, as the build declares them ("target: link link" a line).
std::map<std::string, std::set<std::string>> read_links(const fs::path& file) {
  std::map<std::string, std::set<std::string>> links;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string from = layer_of_target(line.substr(0, colon));
    if (from.empty()) continue;
    std::set<std::string>& to = links[from];
    std::istringstream rest(line.substr(colon + 1));
    std::string name;
    while (rest >> name) {
      const std::string l = layer_of_target(name);
      if (!l.empty() && l != from) to.insert(l);
    }
  }
  return links;
}

const std::map<std::string, std::set<std::string>>& direct_links() {
  static const auto links = read_links(YC_LAYERS_FILE);
  return links;
}

// What each layer may include besides itself: every layer it reaches through its links.
const std::map<std::string, std::set<std::string>>& layer_uses() {
  static const std::map<std::string, std::set<std::string>> uses = [] {
    std::map<std::string, std::set<std::string>> u;
    for (const auto& [layer, links] : direct_links()) {
      std::set<std::string>& reach = u[layer];
      std::vector<std::string> todo(links.begin(), links.end());
      while (!todo.empty()) {
        const std::string l = todo.back();
        todo.pop_back();
        if (!reach.insert(l).second) continue;
        const auto it = direct_links().find(l);
        if (it != direct_links().end()) todo.insert(todo.end(), it->second.begin(), it->second.end());
      }
    }
    return u;
  }();
  return uses;
}

// The headers of the sound port, which count as a layer of their own.
bool is_sound_port(const std::string& include) {
  return include == "audio/sound_port.h" || include == "audio/settings.h";
}

// The layer of a path below src/ ("selfcheck/screens/touch.cpp" → "selfcheck/screens").
std::string layer_of(const std::string& rel) {
  if (is_sound_port(rel)) return "audio/port";
  const auto slash = rel.find('/');
  if (slash == std::string::npos) return "";
  const std::string top = rel.substr(0, slash);
  if (top == "selfcheck" && rel.rfind("selfcheck/screens/", 0) == 0) return "selfcheck/screens";
  return top;
}

bool may_include(const std::string& from_layer, const std::string& to_layer) {
  if (from_layer == to_layer) return true;
  // The sound service itself implements its port.
  if (from_layer == "audio" && to_layer == "audio/port") return true;
  const auto it = layer_uses().find(from_layer);
  return it != layer_uses().end() && it->second.count(to_layer) > 0;
}

struct Finding {
  std::string file;
  int line;
  std::string include;
};

// Every quoted include under `src` that its layer may not use; an unknown folder counts as a finding too.
std::vector<Finding> upward_includes(const fs::path& src) {
  static const std::regex include_re(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Finding> out;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string rel = fs::relative(entry.path(), src).generic_string();
    const std::string from = layer_of(rel);
    std::ifstream in(entry.path());
    std::string text;
    int n = 0;
    while (std::getline(in, text)) {
      ++n;
      std::smatch m;
      if (!std::regex_search(text, m, include_re)) continue;
      const std::string inc = m[1].str();
      if (inc == "version.h") continue;  // generated into the lowest layer
      const std::string to = layer_of(inc);
      if (!layer_uses().count(from) || !may_include(from, to)) out.push_back({rel, n, inc});
    }
  }
  return out;
}

// The other layers that the files of each layer include.
std::map<std::string, std::set<std::string>> included_layers(const fs::path& src) {
  static const std::regex include_re(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::map<std::string, std::set<std::string>> out;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string from = layer_of(fs::relative(entry.path(), src).generic_string());
    std::ifstream in(entry.path());
    std::string text;
    while (std::getline(in, text)) {
      std::smatch m;
      if (!std::regex_search(text, m, include_re)) continue;
      const std::string to = layer_of(m[1].str());
      if (!to.empty() && to != from) out[from].insert(to);
    }
  }
  return out;
}

std::string describe(const std::vector<Finding>& found) {
  std::string s;
  for (const Finding& f : found)
    s += "src/" + f.file + ":" + std::to_string(f.line) + ": includes \"" + f.include + "\"\n";
  return s;
}

TEST(Layers, NoIncludePointsUpALayer) {
  const std::vector<Finding> found = upward_includes(fs::path(YC_SOURCE_DIR) / "src");
  EXPECT_TRUE(found.empty()) << describe(found);
}

// A layer links only what its files include: a link that nothing of it uses would let a later
// include through unseen.
TEST(Layers, EachLinkIsOneTheLayerIncludes) {
  ASSERT_FALSE(direct_links().empty()) << "no links read from " << YC_LAYERS_FILE;
  const auto included = included_layers(fs::path(YC_SOURCE_DIR) / "src");
  std::string unused;
  for (const auto& [layer, links] : direct_links())
    for (const std::string& l : links) {
      const auto it = included.find(layer);
      if (it == included.end() || !it->second.count(l)) unused += layer + " links " + l + "\n";
    }
  EXPECT_TRUE(unused.empty()) << unused;
}

TEST(Layers, APlantedUpwardIncludeIsNamed) {
  const fs::path dir = fs::temp_directory_path() / ("yc_layers_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "rules");
  fs::create_directories(dir / "shell");
  fs::create_directories(dir / "audio");
  {
    std::ofstream(dir / "rules" / "stats.cpp") << "#include \"rules/stats.h\"\n#include \"catalogue/data.h\"\n"
                                                  "#include \"game/game_state.h\"\n";
    std::ofstream(dir / "shell" / "root_view.cpp")
        << "#include \"audio/sound_port.h\"\n#include \"screens/title_screen.h\"\n"
           "#include \"audio/audio_sys.h\"\n";
    std::ofstream(dir / "audio" / "audio_sys.cpp") << "#include \"audio/settings.h\"\n";
  }
  std::vector<Finding> found = upward_includes(dir);
  fs::remove_all(dir);
  std::set<std::string> named;
  for (const Finding& f : found) named.insert(f.file + " " + f.include);
  EXPECT_EQ(named,
            (std::set<std::string>{"rules/stats.cpp game/game_state.h", "shell/root_view.cpp screens/title_screen.h",
                                   "shell/root_view.cpp audio/audio_sys.h"}))
      << describe(found);
}

}  // namespace

}  // namespace yc::test
