// simdjson's document turned into nlohmann-json's value, field by field.
#include "json_input.h"

#include <cstdint>
#include <string_view>
#include <type_traits>

#include <simdjson.h>

#include "framing.h"

namespace trundlet_lsp {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

void convert(element value, Json& out);

// What `value`, of the type that `Value` reads, holds.
template <typename Value>
Value valueOf(element value) {
  Value read{};
  return value.get(read) == simdjson::SUCCESS ? read : Value{};
}

void convertObject(element value, Json& out) {
  out = Json::object();
  simdjson::dom::object object;
  if (value.get(object) != simdjson::SUCCESS) return;
  // A name given twice keeps its last value, as nlohmann-json's parser does.
  for (simdjson::dom::key_value_pair field : object) {
    convert(field.value, out[std::string(field.key)]);
  }
}

void convertArray(element value, Json& out) {
  out = Json::array();
  simdjson::dom::array array;
  if (value.get(array) != simdjson::SUCCESS) return;
  for (element item : array) {
    out.push_back(nullptr);
    convert(item, out.back());
  }
}

// Numbers take the types that nlohmann-json's parser gives them: an integer
// that is not negative is unsigned, a negative one signed, any other a double.
template <typename Number>
void convertNumber(element value, Json& out) {
  Number number = valueOf<Number>(value);
  if constexpr (std::is_same_v<Number, std::int64_t>) {
    if (number >= 0) return void(out = static_cast<std::uint64_t>(number));
  }
  out = number;
}

void convert(element value, Json& out) {
  switch (value.type()) {
    case element_type::OBJECT:
      return convertObject(value, out);
    case element_type::ARRAY:
      return convertArray(value, out);
    case element_type::STRING:
      out = std::string(valueOf<std::string_view>(value));
      return;
    case element_type::INT64:
      return convertNumber<std::int64_t>(value, out);
    case element_type::UINT64:
      return convertNumber<std::uint64_t>(value, out);
    case element_type::DOUBLE:
      return convertNumber<double>(value, out);
    case element_type::BOOL:
      return convertNumber<bool>(value, out);
    case element_type::NULL_VALUE:
      out = nullptr;
      return;
  }
}

}  // namespace

Json parseJson(std::string body) {
  const std::size_t size = body.size();
  // simdjson reads up to SIMDJSON_PADDING bytes past the end: they are the
  // string's own. A large body has the room already, kept by the reader.
  static_assert(simdjson::SIMDJSON_PADDING <= MessageReader::kRoomAfter);
  body.append(simdjson::SIMDJSON_PADDING, '\0');
  {
    // A parser of its own for each body: its buffers, as large as the body,
    // go with it.
    simdjson::dom::parser parser;
    element root;
    if (parser.parse(body.data(), size, false).get(root) == simdjson::SUCCESS) {
      // The parser holds every string by now: the body goes before they are copied.
      std::string().swap(body);
      Json value;
      convert(root, value);
      return value;
    }
  }
  body.resize(size);
  return Json::parse(body, nullptr, false);
}

}  // namespace trundlet_lsp
