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
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What each layer may include besides itself, as the architecture gives it. "audio/port" is the
// sound port and the settings map's shape, which the rules engine and the widget kit may use
// without the rest of the sound service.
const std::map<std::string, std::set<std::string>>& layer_uses() {
  static const std::map<std::string, std::set<std::string>> uses = [] {
    std::map<std::string, std::set<std::string>> u;
    u["util"] = {};
    u["catalogue"] = {"util"};
    u["rules"] = {"util", "catalogue"};
    u["audio/port"] = {"util"};
    u["audio"] = {"util"};
    u["platform"] = {"util"};
    u["game"] = {"util", "catalogue", "rules", "audio/port", "platform"};
    u["kit"] = {"util", "platform", "audio/port"};
    u["fx"] = {"util", "catalogue", "rules", "audio/port", "platform", "game", "kit"};
    u["shell"] = u["fx"];
    u["shell"].insert("fx");
    u["screens"] = u["shell"];
    u["screens"].insert("shell");
    u["selfcheck"] = {"util", "catalogue", "rules", "audio", "audio/port", "platform", "game"};
    u["selfcheck/screens"] = u["selfcheck"];
    for (const char* l : {"kit", "fx", "shell", "screens", "selfcheck"}) u["selfcheck/screens"].insert(l);
    u["app"] = {"util",  "catalogue", "rules", "audio",   "audio/port",        "platform", "game",
                "kit",   "fx",        "shell", "screens", "selfcheck", "selfcheck/screens"};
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

std::string describe(const std::vector<Finding>& found) {
  std::string s;
  for (const Finding& f : found) s += "src/" + f.file + ":" + std::to_string(f.line) + ": includes \"" + f.include + "\"\n";
  return s;
}

TEST(Layers, NoIncludePointsUpALayer) {
  const std::vector<Finding> found = upward_includes(fs::path(YC_SOURCE_DIR) / "src");
  EXPECT_TRUE(found.empty()) << describe(found);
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
    std::ofstream(dir / "shell" / "root_view.cpp") << "#include \"audio/sound_port.h\"\n#include \"screens/title_screen.h\"\n"
                                                      "#include \"audio/audio_sys.h\"\n";
    std::ofstream(dir / "audio" / "audio_sys.cpp") << "#include \"audio/settings.h\"\n";
  }
  std::vector<Finding> found = upward_includes(dir);
  fs::remove_all(dir);
  std::set<std::string> named;
  for (const Finding& f : found) named.insert(f.file + " " + f.include);
  EXPECT_EQ(named, (std::set<std::string>{"rules/stats.cpp game/game_state.h", "shell/root_view.cpp screens/title_screen.h",
                                          "shell/root_view.cpp audio/audio_sys.h"}))
      << describe(found);
}

}  // namespace
