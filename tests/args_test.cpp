// The argument reader: every kind, every reason text and value description, read
// straight from a JSON arguments object the way a command reads it.
#include "lib/args.h"

#include <gtest/gtest.h>

#include <functional>

#include "lib/failure.h"

namespace vc {

// An input record with one field of each kind a record field can have (in vc
// itself, where the record writer is found for lists of it).
struct Probe {
  std::string id;
  // Holds the full signed 64-bit range and no more: the cases below refuse 9223372036854775808
  // (one past the largest) and 1.5 here, each with a reason that names i64.
  int64_t sequence = 0;
  // Takes a JSON integer as well as a fraction, so 1 is read and printed back as 1.0. The reverse
  // does not hold: a fraction sent for `sequence` is refused.
  double x = 0;
  bool collapsed = false;
  // The one field that may be left out. Left out or sent as null it ends up empty, and both print
  // as "label":null; leaving out `sequence` instead gives "missing field `sequence`".
  std::optional<std::string> label;
  // The order and number of entries matter to the expected texts. A record sent as an array is
  // filled by position, so ["a", 3, 4.5, true, "L"] puts 3 into `sequence` and 4.5 into `x`. A
  // record lacking several fields is reported by the first one in this order: {"sequence": 1}
  // names `id`, not `x`. The count of 5 shows up in the reason for an array that is too short.
  static constexpr auto fields() {
    return std::tuple{field("id", &Probe::id), field("sequence", &Probe::sequence), field("x", &Probe::x),
                      field("collapsed", &Probe::collapsed), field("label", &Probe::label)};
  }
};

namespace {

// Keeps apart the three outcomes of a nullable key: no key gives "absent", null gives "cleared",
// and a value gives "set " plus its JSON, so an empty text shows as set "" and is not taken for a
// cleared one.
template <class T>
std::string show(const Patch<T>& p) {
  // Must be asked before the value, because an empty `value` alone cannot tell a key that was not
  // sent from one sent as null.
  if (!p.given) return "absent";
  return p.value ? "set " + to_json(*p.value) : "cleared";
}

// For kinds where a null and a missing key mean the same, so two outcomes are enough: the value as
// JSON, or "absent".
template <class T>
std::string show(const std::optional<T>& v) {
  return v ? to_json(*v) : "absent";
}

// Being a plain function, this is preferred over the template above for JSON values. The test is
// on the optional and not on the value inside, so a sent false prints "false" and 0 prints "0".
// The library keeps object keys sorted, which is why {"b": 1, "a": [2.5]} is expected back with
// "a" first.
std::string show(const std::optional<nlohmann::json>& v) { return v ? v->dump() : "absent"; }

// Reads `key` ("k") with the named kind; answers what was read or "error: <text>",
// the text thrown or, while the reader defers, kept.
std::string read(const std::string& kind, Args& a) {
  // The keys are the kind names used in the case table: one question mark reads null as not given,
  // two keep null as an outcome of its own. The map is built once and shared by later calls, so
  // each entry takes the reader as its parameter and captures nothing.
  static const std::map<std::string, std::function<std::string(Args&)>> readers = {
      {"string", [](Args& a) { return to_json(a.text("k")); }},
      {"string?", [](Args& a) { return show(a.optional_text("k")); }},
      {"string??", [](Args& a) { return show(a.nullable_text("k")); }},
      {"integer", [](Args& a) { return to_json(a.integer("k")); }},
      {"integer?", [](Args& a) { return show(a.optional_integer("k")); }},
      {"integer??", [](Args& a) { return show(a.nullable_integer("k")); }},
      {"bool?", [](Args& a) { return show(a.optional_bool("k")); }},
      {"string[]", [](Args& a) { return to_json(a.text_list("k")); }},
      {"string[]?", [](Args& a) { return show(a.optional_text_list("k")); }},
      {"JSON", [](Args& a) { return show(a.json_value("k")); }},
      {"Probe[]", [](Args& a) { return to_json(a.records<Probe>("k", "Probe")); }},
  };
  // Only the command's own failure is caught below. A kind name missing from the map makes `at`
  // throw a different exception, which leaves this function and fails the test instead of passing
  // as an error text.
  try {
    std::string value = readers.at(kind)(a);
    // The kept failure has to win over the value, since a deferring reader returns normally after
    // a bad key. For {"k": 5} read as "string", `value` is a harmless-looking pair of quotes and
    // the reason is in `failure`.
    return a.failure ? "error: " + *a.failure : value;
  } catch (const CommandFailure& f) {
    // Carries the same prefix as the kept route, so one expected text serves both modes.
    return "error: " + f.text;
  }
}

// One row of the table; it is run twice, once with the reader throwing and once with it deferring.
struct ArgCase {
  const char* kind;
  const char* args;  // the JSON arguments as sent
  // Either the printed value or a text starting with "error: ", as `read` returns it. A
  // std::string, because many rows build it by calling `invalid`.
  std::string expected;
};

// Wraps a reason the way the reader reports it for key `k` of command `probe`. A fault deep inside
// a list or record still names the outer key: a record without `sequence` is reported under `k`.
std::string invalid(const std::string& reason) { return "error: invalid args `k` for command `probe`: " + reason; }

// The command and key appear twice in the full text, once in the wrapper and once in the reason.
// It must stay above the table, whose rows copy it while the file's constants are initialised in
// order. Arguments that are not an object, such as [], are expected to give this same text.
const std::string kMissing = invalid("command probe missing required key k");
const std::string kAProbe = "struct Probe";

const ArgCase kCases[] = {
    // required text
    {"string", R"({"k": "x"})", R"("x")"},
    {"string", R"({"k": ""})", R"("")"},
    {"string", R"({"k": "  keep spaces "})", R"("  keep spaces ")"},
    {"string", R"({})", kMissing},
    {"string", R"({"K": "x", "k_": "y"})", kMissing},
    {"string", R"([])", kMissing},
    {"string", R"("not an object")", kMissing},
    {"string", R"({"k": null})", invalid("invalid type: null, expected a string")},
    {"string", R"({"k": 5})", invalid("invalid type: integer `5`, expected a string")},
    {"string", R"({"k": -5})", invalid("invalid type: integer `-5`, expected a string")},
    {"string", R"({"k": true})", invalid("invalid type: boolean `true`, expected a string")},
    {"string", R"({"k": false})", invalid("invalid type: boolean `false`, expected a string")},
    {"string", R"({"k": 1.5})", invalid("invalid type: floating point `1.5`, expected a string")},
    {"string", R"({"k": []})", invalid("invalid type: sequence, expected a string")},
    {"string", R"({"k": {"a": 1}})", invalid("invalid type: map, expected a string")},
    {"string", R"({"k": "x", "pool": 1, "other": null})", R"("x")"},
    // optional text
    {"string?", R"({})", "absent"},
    {"string?", R"({"k": null})", "absent"},
    {"string?", R"({"k": ""})", R"("")"},
    {"string?", R"({"k": 1})", invalid("invalid type: integer `1`, expected a string")},
    // optional-and-nullable text
    {"string??", R"({})", "absent"},
    {"string??", R"({"k": null})", "cleared"},
    {"string??", R"({"k": ""})", R"(set "")"},
    {"string??", R"({"k": "calm"})", R"(set "calm")"},
    {"string??", R"({"k": {}})", invalid("invalid type: map, expected a string")},
    // required integer
    {"integer", R"({"k": 0})", "0"},
    {"integer", R"({"k": -3})", "-3"},
    {"integer", R"({"k": 9223372036854775807})", "9223372036854775807"},
    {"integer", R"({"k": -9223372036854775808})", "-9223372036854775808"},
    {"integer", R"({"k": 9223372036854775808})", invalid("invalid value: integer `9223372036854775808`, expected i64")},
    {"integer", R"({"k": 18446744073709551615})",
     invalid("invalid value: integer `18446744073709551615`, expected i64")},
    {"integer", R"({"k": 18446744073709551616})",
     invalid("invalid type: floating point `18446744073709552000.0`, expected i64")},
    {"integer", R"({"k": -9223372036854775809})",
     invalid("invalid type: floating point `-9223372036854776000.0`, expected i64")},
    {"integer", R"({"k": 2.5})", invalid("invalid type: floating point `2.5`, expected i64")},
    {"integer", R"({"k": 1.0})", invalid("invalid type: floating point `1.0`, expected i64")},
    {"integer", R"({"k": -0.0})", invalid("invalid type: floating point `-0.0`, expected i64")},
    {"integer", R"({"k": 1e20})", invalid("invalid type: floating point `100000000000000000000.0`, expected i64")},
    {"integer", R"({"k": 1E2})", invalid("invalid type: floating point `100.0`, expected i64")},
    {"integer", R"({"k": 1.5e-7})", invalid("invalid type: floating point `0.00000015`, expected i64")},
    {"integer", R"({"k": 0.1})", invalid("invalid type: floating point `0.1`, expected i64")},
    {"integer", R"({"k": 123456.789})", invalid("invalid type: floating point `123456.789`, expected i64")},
    {"integer", R"({"k": "5"})", invalid("invalid type: string \"5\", expected i64")},
    {"integer", R"({"k": null})", invalid("invalid type: null, expected i64")},
    {"integer", R"({"k": true})", invalid("invalid type: boolean `true`, expected i64")},
    {"integer", R"({"k": [1]})", invalid("invalid type: sequence, expected i64")},
    {"integer", R"({})", kMissing},
    // optional and optional-and-nullable integers
    {"integer?", R"({})", "absent"},
    {"integer?", R"({"k": null})", "absent"},
    {"integer?", R"({"k": 7})", "7"},
    {"integer??", R"({})", "absent"},
    {"integer??", R"({"k": null})", "cleared"},
    {"integer??", R"({"k": -1})", "set -1"},
    {"integer??", R"({"k": 9223372036854775808})",
     invalid("invalid value: integer `9223372036854775808`, expected i64")},
    {"integer??", R"({"k": 2.5})", invalid("invalid type: floating point `2.5`, expected i64")},
    // flag
    {"bool?", R"({"k": true})", "true"},
    {"bool?", R"({"k": null})", "absent"},
    {"bool?", R"({"k": 1})", invalid("invalid type: integer `1`, expected a boolean")},
    // how strings are described: quotes, backslashes and control characters escaped
    {"integer", R"({"k": "say \"hi\""})", invalid(R"(invalid type: string "say \"hi\"", expected i64)")},
    {"integer", R"({"k": "a\\b"})", invalid(R"(invalid type: string "a\\b", expected i64)")},
    {"integer", R"({"k": "l1\nl2\tt\r"})", invalid(R"(invalid type: string "l1\nl2\tt\r", expected i64)")},
    {"integer", R"({"k": "nul\u0000 us\u001f bs\b ff\f del\u007f"})",
     invalid(R"(invalid type: string "nul\0 us\u{1f} bs\u{8} ff\u{c} del\u{7f}", expected i64)")},
    {"integer", R"({"k": "c1\u0085 nbsp\u00a0 é ✓ /"})",
     invalid("invalid type: string \"c1\\u{85} nbsp\u00a0 é ✓ /\", expected i64")},
    {"integer", R"({"k": ""})", invalid(R"(invalid type: string "", expected i64)")},
    // lists of texts
    {"string[]", R"({"k": []})", "[]"},
    {"string[]", R"({"k": ["a", "", "a"]})", R"(["a","","a"])"},
    {"string[]", R"({"k": ["a", 1]})", invalid("invalid type: integer `1`, expected a string")},
    {"string[]", R"({"k": [null]})", invalid("invalid type: null, expected a string")},
    {"string[]", R"({"k": [["a"]]})", invalid("invalid type: sequence, expected a string")},
    {"string[]", R"({"k": null})", invalid("invalid type: null, expected a sequence")},
    {"string[]", R"({"k": "a"})", invalid(R"(invalid type: string "a", expected a sequence)")},
    {"string[]", R"({"k": {}})", invalid("invalid type: map, expected a sequence")},
    {"string[]", R"({})", kMissing},
    {"string[]?", R"({})", "absent"},
    {"string[]?", R"({"k": null})", "absent"},
    {"string[]?", R"({"k": ["x"]})", R"(["x"])"},
    {"string[]?", R"({"k": [true]})", invalid("invalid type: boolean `true`, expected a string")},
    // any JSON value; null counts as not given
    {"JSON", R"({"k": {"b": 1, "a": [2.5]}})", R"({"a":[2.5],"b":1})"},
    {"JSON", R"({"k": "text"})", R"("text")"},
    {"JSON", R"({"k": 0})", "0"},
    {"JSON", R"({"k": false})", "false"},
    {"JSON", R"({"k": null})", "absent"},
    {"JSON", R"({})", "absent"},
    // lists of input records
    {"Probe[]", R"({"k": []})", "[]"},
    {"Probe[]", R"({"k": [{"id": "a", "sequence": 2, "x": 1, "collapsed": true, "extra": 1}]})",
     R"([{"id":"a","sequence":2,"x":1.0,"collapsed":true,"label":null}])"},
    {"Probe[]", R"({"k": [{"id": "a", "sequence": -2, "x": -2.5, "collapsed": false, "label": "L"}]})",
     R"([{"id":"a","sequence":-2,"x":-2.5,"collapsed":false,"label":"L"}])"},
    {"Probe[]", R"({"k": [{"id": "a", "sequence": 1, "x": 0, "collapsed": false, "label": null}]})",
     R"([{"id":"a","sequence":1,"x":0.0,"collapsed":false,"label":null}])"},
    {"Probe[]", R"({"k": [["a", 3, 4.5, true, "L"]]})",
     R"([{"id":"a","sequence":3,"x":4.5,"collapsed":true,"label":"L"}])"},
    {"Probe[]", R"({"k": [{"id": "a", "x": 1, "collapsed": true}]})", invalid("missing field `sequence`")},
    {"Probe[]", R"({"k": [{"sequence": 1}]})", invalid("missing field `id`")},
    {"Probe[]", R"({"k": [{"id": "a", "sequence": 1, "x": 1}]})", invalid("missing field `collapsed`")},
    {"Probe[]", R"({"k": [{"id": "a", "sequence": 1, "x": 1, "collapsed": 1}]})",
     invalid("invalid type: integer `1`, expected a boolean")},
    {"Probe[]", R"({"k": [{"id": 7, "sequence": 1, "x": 1, "collapsed": true}]})",
     invalid("invalid type: integer `7`, expected a string")},
    {"Probe[]", R"({"k": [{"id": "a", "sequence": 1.5, "x": 1, "collapsed": true}]})",
     invalid("invalid type: floating point `1.5`, expected i64")},
    {"Probe[]", R"({"k": [{"id": "a", "sequence": 9223372036854775808, "x": 1, "collapsed": true}]})",
     invalid("invalid value: integer `9223372036854775808`, expected i64")},
    {"Probe[]", R"({"k": [{"id": "a", "sequence": 1, "x": "1", "collapsed": true}]})",
     invalid(R"(invalid type: string "1", expected f64)")},
    {"Probe[]", R"({"k": [{"id": "a", "sequence": 1, "x": null, "collapsed": true}]})",
     invalid("invalid type: null, expected f64")},
    {"Probe[]", R"({"k": [{"id": "a", "sequence": 1, "x": 1, "collapsed": true, "label": 5}]})",
     invalid("invalid type: integer `5`, expected a string")},
    {"Probe[]", R"({"k": ["a"]})", invalid(R"(invalid type: string "a", expected struct Probe)")},
    {"Probe[]", R"({"k": [5]})", invalid("invalid type: integer `5`, expected struct Probe")},
    {"Probe[]", R"({"k": [true]})", invalid("invalid type: boolean `true`, expected struct Probe")},
    {"Probe[]", R"({"k": [null]})", invalid("invalid type: null, expected struct Probe")},
    {"Probe[]", R"({"k": [["a", 3]]})", invalid("invalid length 2, expected struct Probe with 5 elements")},
    {"Probe[]", R"({"k": [["a", 3, 1.0, true, null, 9]]})",
     invalid("invalid length 6, expected fewer elements in array")},
    {"Probe[]", R"({"k": {"id": "a"}})", invalid("invalid type: map, expected a sequence")},
    {"Probe[]", R"({"k": null})", invalid("invalid type: null, expected a sequence")},
    {"Probe[]", R"({})", kMissing},
    // the first failing element wins
    {"Probe[]", R"({"k": [{"id": "a", "sequence": 1, "x": 1, "collapsed": true}, 3, {"id": 1}]})",
     invalid("invalid type: integer `3`, expected struct Probe")},
};

// Thrown or kept, every failure reads the same.
TEST(Args, EveryKindAndReasonText) {
  for (const auto& c : kCases)
    for (bool deferring : {false, true}) {
      // The number's kind is settled here, before the reader sees it. 9223372036854775808 still
      // fits an unsigned 64-bit integer, so it is refused as an integer value out of range;
      // 18446744073709551616 does not fit and becomes a double, so it is refused as a floating
      // point.
      auto json = nlohmann::json::parse(c.args);
      // A new reader for each run, since a kept failure would make the next read come back empty.
      Args args{json, "probe"};
      args.deferring = deferring;
      EXPECT_EQ(read(c.kind, args), c.expected) << c.kind << " " << c.args << (deferring ? " deferred" : "");
    }
}

// After a kept failure every reader gives its empty value without looking at its
// key, and the first failure's text stands.
TEST(Args, KeptFailureStopsEveryLaterRead) {
  // `good`, `list` and `n` hold values that their readers below would accept, so an empty answer
  // for them can come only from the failure kept earlier.
  auto json =
      nlohmann::json::parse(R"({"good": "x", "bad": 5, "list": ["a"], "n": 3, "items": [["a", 1, 1.0, true]]})");
  Args args{json, "probe"};
  // Without this the read of `bad` would throw and end the test before the later reads.
  args.deferring = true;
  // Shows that the key is readable before the failure; the same call further down must then give
  // an empty text.
  EXPECT_EQ(args.text("good"), "x");
  EXPECT_FALSE(args.failed());
  // The first failure: the reader returns an empty text and keeps the reason, which the last line
  // checks.
  EXPECT_EQ(args.text("bad"), "");
  EXPECT_EQ(args.text("good"), "");
  EXPECT_EQ(args.integer("n"), 0);
  EXPECT_FALSE(args.optional_text("good"));
  // After a failure a nullable key must look absent, not cleared, although an empty value would
  // fit both.
  EXPECT_FALSE(args.nullable_text("good").given);
  EXPECT_FALSE(args.nullable_integer("n").given);
  EXPECT_TRUE(args.text_list("list").empty());
  EXPECT_FALSE(args.optional_text_list("list"));
  EXPECT_FALSE(args.json_value("good"));
  EXPECT_TRUE(args.records<Probe>("items", "Probe").empty());
  // A missing required key is a failure of its own, so this read checks that a later fault does
  // not replace the first.
  EXPECT_EQ(args.text("absent"), "");
  // Stops the test here if nothing was kept, as the next line dereferences `failure`.
  ASSERT_TRUE(args.failed());
  EXPECT_EQ(*args.failure, "invalid args `bad` for command `probe`: invalid type: integer `5`, expected a string");
}

TEST(Args, UnreadableBodyFailsTheFirstKeyRead) {
  nlohmann::json none;
  for (bool deferring : {false, true}) {
    // The third argument is the reason the body could not be read; the JSON value passed with it
    // is just null.
    Args args{none, "probe", "invalid JSON: unexpected end"};
    args.deferring = deferring;
    // An optional text is the telling choice: with a readable body and no such key it would answer
    // "absent", so the error can come only from the body's reason. The text still names `k`, the
    // key that happened to be read first.
    EXPECT_EQ(read("string?", args), invalid("invalid JSON: unexpected end"));
  }
}

}  // namespace
}  // namespace vc
