#pragma once
// The settings overlay: colour theme, the three volumes and mute, the local save (save, load,
// wipe), the cloud-save panel, the app-filing notice and the font licence. Rebuilt at every
// opening; while it is shown it polls the cloud-save client.
#include <QString>
#include <QTimer>
#include <vector>

#include "game/cloud_save.h"
#include "shell/screen_view.h"

class QSlider;
class QBoxLayout;

namespace yc {
namespace kit {
class Button;
class Label;
}  // namespace kit

class SettingsScreen : public SettingsView {
  Q_OBJECT
 public:
  static constexpr int POLL_MS = 300;
  static constexpr int SLIDER_STEPS = 20;  // 0 .. 1 in steps of 0.05
  // Cloud times above this count as milliseconds.
  static constexpr long long MTIME_MS_ABOVE = 100000000000LL;

  explicit SettingsScreen(RootView* main);
  void build() override;
  void refresh_themes() override;
  void refresh_vals() override;

  // A volume as the screen shows it ("70%").
  static QString percent(double v);
  // A cloud save's time, "%02d-%02d %02d:%02d" in UTC, or "时间未知".
  static QString cloud_time(long long mtime);
  // One row of the cloud list: summary (or name), size in KB, time.
  static QString cloud_row_text(const CloudEntry& e);

  // What the self-check and the tests read.
  const QString& pending() const { return _pending; }
  int builds() const { return _builds; }
  bool polling() const { return _poll.isActive(); }
  kit::Label* status_line() const { return _status; }
  QWidget* cloud_list() const { return _list; }
  void poll();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void _heading(QBoxLayout* col, const QString& text);
  void _build_volumes(QBoxLayout* col);
  void _build_local(QBoxLayout* col);
  void _build_cloud(QBoxLayout* col);
  void _build_notices(QBoxLayout* col);
  void _on_save();
  void _on_load();
  void _on_reset();
  void _on_upload();
  void _on_list();
  void _on_download(const CloudEntry& e);
  void _on_remove(const CloudEntry& e);
  void _toggle_diag();
  void _redraw_list();
  QString _signature() const;
  CloudSave& _cloud() const;

  QWidget* _theme_row = nullptr;
  struct Volume {
    const char* key;
    QSlider* slider = nullptr;
    kit::Label* value = nullptr;
  };
  std::vector<Volume> _vols;
  kit::Button* _mute = nullptr;
  kit::Label* _account = nullptr;
  kit::Label* _status = nullptr;
  kit::Label* _diag = nullptr;
  QWidget* _list = nullptr;
  QString _sig;
  bool _sig_drawn = false;
  QString _pending;
  bool _restored = false;
  int _builds = 0;
  QTimer _poll;
};

}  // namespace yc
