#pragma once
// One accessor per process-wide service. main() creates the services in their fixed order and
// installs them here; nothing else is global.
namespace yc {

class Data;
class Ui;

class Services {
 public:
  static Data& data();
  static bool has_data();
  static void install_data(Data* d);
  static Ui& ui();
  static bool has_ui();
  static void install_ui(Ui* u);
};

}  // namespace yc
