#pragma once
// The cloud-save client as the settings screen sees it: status, account, the last listing and
// the operations it may start. This class is the answer where the store platform's bridge is
// not reachable (every desktop build): nothing is connected and every operation is refused.
#include <string>
#include <vector>

namespace yc {

struct CloudStatus {
  std::string phase = "idle";
  int code = 0;
  std::string msg = "尚未使用云存档";
};

struct CloudEntry {
  std::string uuid, file_id, name, summary;
  long long playtime = 0, size = 0, mtime = 0;
};

class CloudSave {
 public:
  virtual ~CloudSave() = default;
  virtual bool available() const { return false; }
  virtual CloudStatus status() const { return {}; }
  virtual bool busy() const { return status().phase == "busy"; }
  virtual const std::vector<CloudEntry>& entries() const { return _none; }
  virtual std::string account() const { return "未接入"; }
  virtual std::string diag() const { return "未接入（非 Android 或桥接不可用）"; }
  // Each answers true when the operation started.
  virtual bool upload(const std::string& summary) { return false; }
  virtual bool refresh() { return false; }
  virtual bool download(const std::string& uuid, const std::string& file_id) { return false; }
  virtual bool login() { return false; }
  virtual bool retry() { return false; }
  virtual bool remove(const std::string& uuid) { return false; }

 private:
  std::vector<CloudEntry> _none;
};

}  // namespace yc
