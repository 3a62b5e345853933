#include "protocol.h"

namespace trundlet_lsp {

Position positionFrom(const Json& json) {
  return {json.at("line").get<std::size_t>(), json.at("character").get<std::size_t>()};
}

Range rangeFrom(const Json& json) { return {positionFrom(json.at("start")), positionFrom(json.at("end"))}; }

Change changeFrom(const Json& json) {
  Change change{std::nullopt, json.at("text").get<std::string>()};
  if (auto range = json.find("range"); range != json.end() && range->is_object()) change.range = rangeFrom(*range);
  return change;
}

Json positionJson(const Position& position) {
  Json json = Json::object();
  json["line"] = position.line;
  json["character"] = position.character;
  return json;
}

Json rangeJson(const Range& range) {
  Json json = Json::object();
  json["start"] = positionJson(range.start);
  json["end"] = positionJson(range.end);
  return json;
}

Json location(const std::string& uri, const Range& range) {
  Json json = Json::object();
  json["uri"] = uri;
  json["range"] = rangeJson(range);
  return json;
}

}  // namespace trundlet_lsp
