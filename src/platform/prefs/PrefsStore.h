#pragma once
// Temporary stand-in until the SQLite store lands.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
namespace curb {
class PrefsStore {
 public:
  static std::unique_ptr<PrefsStore> OpenInMemory() { return std::make_unique<PrefsStore>(); }
  int GetInt(std::string_view key, int def = 0) const {
    auto it = values_.find(std::string(key));
    return it == values_.end() ? def : it->second;
  }
  void SetInt(std::string_view key, int v) { values_[std::string(key)] = v; }
  bool HasKey(std::string_view key) const { return values_.count(std::string(key)) != 0; }
 private:
  std::map<std::string, int> values_;
};
}  // namespace curb
namespace curb {
inline std::unique_ptr<PrefsStore> OpenPrefsStub(const std::filesystem::path&) { return PrefsStore::OpenInMemory(); }
}
