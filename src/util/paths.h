#pragma once
// The per-user data folder where the run, the profile and the settings live. Self-check runs
// point it at a scratch folder of their own before any service starts.
#include <QString>

namespace yc::util {

// The folder (created on first use). The override wins when set.
QString data_dir();
// Path of a file inside the data folder.
QString data_path(const QString& name);
void set_data_dir_override(const QString& dir);
void clear_data_dir_override();
// The player's own folder, whatever override is in force.
QString player_data_dir();

}  // namespace yc::util
