// simdjson's document turned into nlohmann-json's value, field by field.
#include "json_input.h"

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include <simdjson.h>

#include "framing.h"

namespace trundlet_lsp {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// What `value`, of the type that `Value` reads, holds.
template <typename Value>
Value valueOf(element value) {
  Value read{};
  return value.get(read) == simdjson::SUCCESS ? read : Value{};
}

// Builds the value of a parsed document. The body's own storage, of no
// more use once it is parsed, takes the first long string (the text of a
// didOpen): its pages are in memory already, where a new string's would
// each be a fault, and the text is never held three times.
class Converter {
 public:
  explicit Converter(std::string body) : spare_(std::move(body)) {}

  void convert(element value, Json& out) {
    switch (value.type()) {
      case element_type::OBJECT:
        return convertObject(value, out);
      case element_type::ARRAY:
        return convertArray(value, out);
      case element_type::STRING:
        return convertString(valueOf<std::string_view>(value), out);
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

 private:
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

  void convertString(std::string_view text, Json& out) {
    if (text.size() < MessageReader::kMoveAtLeast || spare_.capacity() < text.size()) {
      out = std::string(text);
      return;
    }
    spare_.assign(text);
    out = std::move(spare_);
    spare_ = std::string();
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

  std::string spare_;
};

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
      Json value;
      Converter(std::move(body)).convert(root, value);
      return value;
    }
  }
  body.resize(size);
  return Json::parse(body, nullptr, false);
}

}  // namespace trundlet_lsp
