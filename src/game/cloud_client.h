#pragma once
// The cloud-save client over the platform bridge: it logs in, uploads the local save and
// profile as one archive, lists the cloud saves, downloads one and restores it over the local
// files, deletes one, and reconnects. One operation runs at a time and its outcome is seen by
// polling the bridge every 0.25 s; polling runs only while an operation does.
// Without a bridge it answers as the desktop's client does: not connected, everything refused.
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/cloud_save.h"
#include "platform/bridge.h"

namespace yc {

class GameState;
class Platform;
class Profile;
namespace util {
class PollTimer;
}

class CloudClient : public CloudSave {
 public:
  static constexpr const char* BRIDGE = TAP_BRIDGE_CLASS;
  static constexpr const char* SLOT_NAME = "quorvane_main";
  static constexpr const char* BUNDLE = "cloud_bundle.zip";
  static constexpr const char* RECV = "cloud_recv.zip";
  static constexpr const char* CLOUD_META = "cloud_meta.json";
  static constexpr const char* LOCAL_BAK = "save.json.precloud";
  // The profile as it was before the last restore.
  static constexpr const char* LOCAL_PROFILE_BAK = "profile.json.precloud";
  static constexpr double POLL_SEC = 0.25;
  static constexpr double TIMEOUT_SEC = 20.0;
  // The most a member of a received archive may hold; a larger one is refused unread.
  static constexpr qint64 MEMBER_MAX = 4 * 1024 * 1024;

  // On a phone makes its bridge and prepares the platform's cloud save (`csinit`).
  CloudClient(Platform& platform, GameState& game, Profile& profile);
  ~CloudClient() override;

  bool available() const override { return bool(_bridge); }
  CloudStatus status() const override { return {_phase, _code, _msg}; }
  bool busy() const override { return _phase == "busy"; }
  const std::vector<CloudEntry>& entries() const override { return _list; }
  std::string account() const override;
  std::string diag() const override;

  bool upload(const std::string& summary) override;
  bool refresh() override;
  bool download(const std::string& uuid, const std::string& file_id) override;
  bool login() override;
  bool retry() override;
  bool remove(const std::string& uuid) override;

  // Frame time passed while polling runs.
  void tick(double dt);
  bool polling() const { return _polling; }
  const std::string& op() const { return _op; }
  util::PollTimer& timer() { return *_timer; }

  static std::vector<CloudEntry> _parse_list(const std::string& text);
  static std::string _saved_uuid();
  // The bundle as it would be uploaded now: save, profile and meta.txt; nothing when neither
  // file exists.
  static std::optional<QByteArray> _bundle_bytes();

 private:
  bool _can_start() const { return _bridge && !busy(); }
  void _start(const char* op, const char* busy_msg);
  // Starts an operation and makes its bridge call; false when refused.
  bool _run(const char* op, const char* busy_msg, const char* method, const BridgeArgs& args = {});
  void _set_polling(bool on);
  void _poll();
  void _heal_uuid();
  void _apply_download();
  bool _make_bundle();
  static void _write_uuid(const std::string& uuid);
  static void _clear_uuid();

  GameState& _game;
  Profile& _profile;
  std::unique_ptr<Bridge> _bridge;
  util::PollTimer* _timer = nullptr;
  std::string _phase = "idle";
  int _code = 0;
  std::string _msg = "尚未使用云存档";
  std::vector<CloudEntry> _list;
  std::string _op;
  bool _handled = true;
  double _acc = 0;
  double _busy_sec = 0;
  bool _polling = false;
};

}  // namespace yc
