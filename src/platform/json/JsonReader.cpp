/*
 * Wraps nlohmann::json so that lookups give an absent node instead of throwing. Parse checks size,
 * then nesting, then syntax, and puts the tree behind a shared const pointer. Nodes pair that
 * pointer with the address of one value inside the tree, so they stay usable after the
 * JsonDocument is gone.
 */
#include "platform/json/JsonReader.h"

#include <nlohmann/json.hpp>

namespace curb {

bool JsonNode::IsObject() const { return node_ && node_->is_object(); }
bool JsonNode::IsArray() const { return node_ && node_->is_array(); }
bool JsonNode::IsString() const { return node_ && node_->is_string(); }

JsonNode JsonNode::operator[](std::string_view key) const {
  if (!IsObject()) return {};
  auto it = node_->find(key);
  if (it == node_->end()) return {};
  // The address stays valid because the tree is const and the new node shares its ownership.
  return JsonNode(root_, &*it);
}

JsonNode JsonNode::At(size_t index) const {
  if (!IsArray() || index >= node_->size()) return {};
  return JsonNode(root_, &(*node_)[index]);
}

size_t JsonNode::Count() const { return IsArray() || IsObject() ? node_->size() : 0; }

std::optional<std::string> JsonNode::String() const {
  if (!IsString()) return std::nullopt;
  return node_->get<std::string>();
}

std::string JsonNode::ToText() const {
  if (!node_) return {};
  // Replace keeps a document with broken UTF-8 printable instead of throwing.
  return node_->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Counts brackets without matching their kinds; malformed text is left to the parser. For
// [{"a":"]"}] the quoted bracket is skipped and the result is 2.
int JsonNestingDepth(std::string_view text, int stopAt) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // An escaped character cannot end the string, so \" stays inside it.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      // Stops at the first level past the limit: with stopAt 32, the 33rd open bracket returns 33
      // at once.
      if (++depth > deepest && (deepest = depth) > stopAt) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

std::optional<JsonDocument> JsonDocument::Parse(std::string_view text, std::string* why, JsonLimits limits) {
  auto fail = [&](std::string reason) -> std::optional<JsonDocument> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (text.size() > limits.maxBytes)
    return fail("document of " + std::to_string(text.size()) + " bytes is larger than " +
                std::to_string(limits.maxBytes));
  // The depth is checked before parsing so that no recursion ever sees a hostile nesting.
  if (JsonNestingDepth(text, limits.maxDepth) > limits.maxDepth)
    return fail("document nests deeper than " + std::to_string(limits.maxDepth) + " levels");
  auto parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, a syntax error comes back as a discarded value.
  if (parsed.is_discarded()) return fail("not valid JSON");
  return JsonDocument(std::make_shared<const nlohmann::json>(std::move(parsed)));
}

JsonDocument JsonDocument::ObjectWithArray(std::string_view key, const std::vector<JsonNode>& elements) {
  auto array = nlohmann::json::array();
  // Elements are copied, so the new document does not depend on the ones they came from.
  for (const JsonNode& e : elements)
    if (e.node_) array.push_back(*e.node_);
  auto root = nlohmann::json::object();
  root[std::string(key)] = std::move(array);
  return JsonDocument(std::make_shared<const nlohmann::json>(std::move(root)));
}

}  // namespace curb
