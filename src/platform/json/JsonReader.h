#pragma once
// The JSON reader of downloaded documents (the promotion feed): parse, members by key, array
// elements and counts, string values, and a node written back as text. Reading never throws: a
// missing member, a wrong kind or an index past the end gives an absent node, and absent nodes
// read as empty.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace curb {

/// What a parse accepts; a larger or deeper text is refused like a malformed one.
struct JsonLimits {
  size_t maxBytes = 4u << 20;  ///< text length, bytes
  int maxDepth = 32;           ///< nesting of arrays and objects; the root counts as 1
};

/// A place in a parsed document (or nothing). Keeps its document alive.
class JsonNode {
 public:
  JsonNode() = default;
  bool exists() const { return node_ != nullptr; }
  bool IsObject() const;
  bool IsArray() const;
  bool IsString() const;
  /// The member `key` of an object; absent otherwise.
  JsonNode operator[](std::string_view key) const;
  /// Element `index` of an array; absent otherwise.
  JsonNode At(size_t index) const;
  /// Elements of an array or members of an object; 0 for anything else.
  size_t Count() const;
  /// The text of a string node; nothing for any other node.
  std::optional<std::string> String() const;
  /// The node as compact JSON text; "" when absent.
  std::string ToText() const;

 private:
  friend class JsonDocument;
  JsonNode(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* node)
      : root_(std::move(root)), node_(node) {}
  std::shared_ptr<const nlohmann::json> root_;
  const nlohmann::json* node_ = nullptr;
};

/// A parsed document; copies share it.
class JsonDocument {
 public:
  /// Parses `text`; nothing, with a one-line reason in `why`, when it is not JSON or is past `limits`.
  static std::optional<JsonDocument> Parse(std::string_view text, std::string* why, JsonLimits limits = {});
  /// A new document {"<key>": [copies of elements]} (absent elements are left out).
  static JsonDocument ObjectWithArray(std::string_view key, const std::vector<JsonNode>& elements);

  JsonNode Root() const { return JsonNode(root_, root_.get()); }

 private:
  explicit JsonDocument(std::shared_ptr<const nlohmann::json> root) : root_(std::move(root)) {}
  std::shared_ptr<const nlohmann::json> root_;
};

/// Deepest nesting of arrays and objects in `text` (strings skipped), counting stops past `stopAt`.
int JsonNestingDepth(std::string_view text, int stopAt);

}  // namespace curb
