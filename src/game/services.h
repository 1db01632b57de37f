#pragma once
// The one process-wide service that a screen reaches without being handed it: the cloud-save
// client. main() installs it once the platform bridge is up; the other services are handed to
// the root view and the screens by reference.
namespace yc {

class CloudSave;

class Services {
 public:
  // The cloud-save client; without one installed, the client that has no platform bridge.
  static CloudSave& cloud();
  static void install_cloud(CloudSave* c);
};

}  // namespace yc
