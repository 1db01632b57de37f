#pragma once
// The developer modes: pictures of the companion stories, the chronicle and the weather
// (--shotp), a timed demonstration run (--reel), a timed tour of every screen (--autoplay), a
// diagnosis of where taps land with a picture of every page (--probe), the opening ink loader
// (--inkshot) and the character page offering a breakthrough (--breakshot), at the size
// --shotw= asks for. Each plays the game through what a player's taps reach, writes its
// pictures into the capture folder and its progress lines on standard output, and ends the
// process. --mats and --stat start the packaged developer tools when they are there.
#include <QString>
#include <QStringList>

#include "shell/root_view.h"

namespace yc::selfcheck::screens {

struct DevOptions {
  // Stretches every wait of seconds: 1 in the game; tests shorten the waits.
  double seconds_scale = 1.0;
  // Where --mats and --stat find their programs: the folder "tools" beside the executable
  // when empty.
  QString tools_dir;
};

// The hooks main hands the root view.
DevModes dev_modes(DevOptions options = {});

// Whether the arguments hold a mode that starts a run; such a process works in a scratch data
// folder, never in the player's own.
bool dev_mode_starts_run(const QStringList& args);

// Whether the arguments hold a mode that plays or pictures the game and ends the process by
// itself, with no one to watch its window: those that start a run, --inkshot and --termshot.
bool dev_mode_ends_by_itself(const QStringList& args);

// The programs of --mats ("audit_mats") and --stat ("playtest_stat") that lie in `tools_dir`,
// started by their paths without arguments and left to run; answers the paths started.
QStringList start_dev_tools(const QStringList& args, const QString& tools_dir);

}  // namespace yc::selfcheck::screens
