// Starts tests/backup_stand_in.py, the local stand-in for the backup service, with
// a certificate from a test authority made here with the openssl command, and
// steers it through its control addresses.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "lib/app.h"

namespace vc::testing {

struct StandIn {
  std::filesystem::path dir;  // the authority, the server's certificate and key
  std::string token = "stand-in-token-7f3a";
  int port = 0;
  pid_t pid = -1;
  int to_child = -1;  // its standard input: closing it stops the server

  StandIn();
  ~StandIn();

  std::string origin() const { return "https://127.0.0.1:" + std::to_string(port); }
  std::string ca_file() const { return (dir / "ca.pem").string(); }
  // Settings that point the backup commands at this server.
  BackupSettings settings() const;

  nlohmann::json control(const std::string& what, const nlohmann::json& body = nlohmann::json::object());
  void fault(const nlohmann::json& spec) { control("fault", spec); }
  // Replies of the route wait until release(route); wait_held returns once `count`
  // of its requests have arrived and are waiting.
  void hold(const std::string& route) { fault({{"route", route}, {"hold", true}}); }
  void wait_held(const std::string& route, int count);
  void release(const std::string& route) { control("release", {{"route", route}}); }
  void seed(const std::string& id, const std::string& data);
  std::string stored(const std::string& id);  // the bytes the service keeps for an id
  nlohmann::json log() { return control("log"); }
};

}  // namespace vc::testing
