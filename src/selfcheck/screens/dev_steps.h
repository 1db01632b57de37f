#pragma once
// What the developer modes share: captures, the fixed test runs, the first option of an event,
// and each mode's sequence, appended to a DevScript that the dispatcher runs.
#include <QSize>
#include <QString>

#include "selfcheck/screens/dev_script.h"
#include "util/json.h"

namespace yc {
class RootView;
}
class QWidget;

namespace yc::selfcheck::screens::dev {

// A size as the progress lines print it, "1080x1920".
QString size_wxh(QSizeF s);
// The capture folder, or its subfolder `sub`.
QString folder(const char* sub = nullptr);
// Saves the window's frame as `name` in `dir`, making the folder with its parents first and
// replacing a file of that name; a picture that cannot be written is skipped with a line on
// standard error. Answers whether it was written.
bool capture(RootView& v, const QString& dir, const QString& name);
// Starts counting the pictures a mode tries and writes from here on.
void count_shots();
// Ends a picture series: says how many of the pictures tried were written, then "SHOTS_SAVED"
// and leaves with 0, or, when none was written, says so and leaves with 1.
void end_shots(RootView& v);
// Writes one progress line on standard output.
void say(const QString& line);

// A fresh run of the fixed test player, the tutorial skipped, entered as from the title.
void new_run(RootView& v, const char* name, const char* origin);
// Whether the screen of that id exists and is shown.
bool showing(const RootView& v, const char* id);
// Passes the open event's first option to the event overlay's handler, whatever its condition;
// nothing when the overlay is hidden or the event has no option.
void choose_first(RootView& v);
void set_flag(RootView& v, const char* name, const Json& value);
// The fight against 白骁 that the demonstration and the tour start when none is showing.
void start_demo_fight(RootView& v);
// Switches auto-battle on when the combat overlay is shown with it off.
void auto_on(RootView& v);
void show_ending(RootView& v);
void open_creation(RootView& v);
void close_creation(RootView& v);
// When the window is not `size`, sets it and waits `frames` frames.
void fit_window(DevScript& s, RootView& v, QSize size, int frames);

// How a widget meets the pointer: 2 it ignores it, 1 it lets it pass on (a container of the
// kit's with no input of its own, or one masked to part of its rectangle), 0 it takes it.
int pointer_mode(const QWidget* w);

void add_shotp(DevScript& s, RootView& v, QSize size);
void add_reel(DevScript& s, RootView& v);
void add_autoplay(DevScript& s, RootView& v);
void add_probe(DevScript& s, RootView& v);

}  // namespace yc::selfcheck::screens::dev
